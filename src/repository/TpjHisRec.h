// One entry of a check-in: the file, its working path at that check-in and the action
// ("Add   ", "Delete", or "Change" followed by a report or by "Backup" and a path).
#pragma once

#include <cstdint>
#include <string>

struct TpjHisRec {
    int32_t FileId = 0;
    std::string FileName;
    std::string Action;
};

// The action words (six characters each).
inline constexpr const char* ActionAdd = "Add   ";
inline constexpr const char* ActionChange = "Change";
inline constexpr const char* ActionDelete = "Delete";
inline constexpr const char* ActionBackup = "Backup";
