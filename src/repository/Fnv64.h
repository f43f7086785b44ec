// 64-bit FNV-1a: a fast checksum that tells a damaged byte range from an intact one (any
// single changed byte changes it).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

inline uint64_t Fnv64(std::string_view bytes)
{
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

inline std::string Fnv64Hex(std::string_view bytes)
{
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(Fnv64(bytes)));
    return buffer;
}
