// The version-control state of a file under version control.
#pragma once

#include <cstdint>
#include <string>

enum TpjFileState : uint8_t { fsNew = 0, fsOut = 1, fsDelete = 2, fsIn = 3 };

// "New", "Out", "Delete", "In" (the text of any other value is its number).
std::string FileStateName(TpjFileState state);
