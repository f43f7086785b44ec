// The header of the history file: its signature, the highest version that is read (and the
// one written), and the count of check-ins.
#pragma once

#include "repository/ItemEncoding.h"
#include "repository/TMemoryStream.h"

#include <cstdint>

inline constexpr const char* kHistorySignature = "{382B4703-964C-4E47-9AA8-AA50AA9C1621}";
inline constexpr int kHistoryVersion = 10;

inline void WriteHistoryHeader(TMemoryStream& stream, int32_t count)
{
    WriteStr(stream, kHistorySignature);
    WriteNum(stream, kHistoryVersion);
    WriteNum(stream, count);
}
