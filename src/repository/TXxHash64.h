// The 64-bit xxHash of a byte range (XXH64): a fast checksum, several gigabytes a second,
// in which every input bit affects every output bit. It tells a version of a file from any
// other with the certainty of a 64-bit value, where a simple running sum would let
// reordered or compensating changes through. Not meant to resist a deliberate forgery.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class TXxHash64 {
public:
    static uint64_t Hash(std::string_view bytes, uint64_t seed = 0);

    // The canonical text form: 16 lowercase hexadecimal digits, most significant first.
    static std::string Hex(uint64_t value);
    static std::string HexOf(std::string_view bytes) { return Hex(Hash(bytes)); }
    // The value of a text of exactly 16 hexadecimal digits (either case); none otherwise.
    static std::optional<uint64_t> ParseHex(std::string_view text);
};
