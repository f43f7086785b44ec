// The header of the history file: its signature and the highest version that is read (and
// the one written).
#pragma once

inline constexpr const char* kHistorySignature = "{382B4703-964C-4E47-9AA8-AA50AA9C1621}";
inline constexpr int kHistoryVersion = 10;
