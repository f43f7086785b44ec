// Line hash: the reflected CRC-32 (polynomial 0xEDB88320) without final inversion, and the
// hash of one text line built on it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// 256 entries of the reflected CRC-32 rule, built once before first use.
extern const std::array<std::uint32_t, 256>& CRC32Table;

// For each byte b: crc = (crc >> 8) ^ CRC32Table[(crc & 0xFF) ^ b], starting from start.
// No final inversion; a null buffer or a length of 0 returns start unchanged.
std::uint32_t CalcCRC32(std::uint32_t start, const void* buffer, std::size_t length);

// CRC-32 (start 0) of the line; with ignoreBlanks every tab and space is removed first, with
// ignoreCase the line is lower-cased (ASCII letters; other bytes stay) before hashing.
// An empty line hashes to 0.
std::uint32_t HashLine(std::string_view line, bool ignoreCase, bool ignoreBlanks);
