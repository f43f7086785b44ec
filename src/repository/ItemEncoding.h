// The item encoding of the catalogue and history files. A string item is its length as an
// unsigned 32-bit little-endian number followed by its bytes chained by XOR (the first with
// the low byte of the length, each next one with the previous plain byte). A number item is
// a string item holding the number as decimal text (15 significant digits, '.' as decimal
// separator; ',' is accepted when reading).
#pragma once

#include "diff/EConvertError.h"
#include "repository/TMemoryStream.h"

#include <cstdint>
#include <string>
#include <string_view>

void WriteStr(TMemoryStream& stream, std::string_view text);
// A length running past the data ends the string where the data ends; fewer than 4 bytes
// left give an empty string.
std::string ReadStr(TMemoryStream& stream);
// The text of a string item from its bytes after the length (length: the item's length
// field, which starts the chain).
std::string DecodeItem(std::string_view body, uint32_t length);
// The same into out, which has room for body.size() bytes.
void DecodeItemInto(std::string_view body, uint32_t length, char* out);
// Passes over one string item without decoding it: its length field and the bytes after it
// (fewer than the length when the data ends first, which sets Truncated).
std::string_view SkipStr(TMemoryStream& stream, uint32_t& length);
// Reads one string item and tells whether it holds exactly expected (without building it).
bool ReadStrIs(TMemoryStream& stream, std::string_view expected);

void WriteNum(TMemoryStream& stream, double value);
// Throw EConvertError when the text is not a number (an empty item included) or, for
// ReadInt, when the rounded value does not fit 32 bits.
int32_t ReadInt(TMemoryStream& stream);
double ReadFloat(TMemoryStream& stream);

// The text WriteNum stores for a value ("10", "-1", "45123.5").
std::string FormatNumber(double value);
// Parses the text of a number item; throws EConvertError.
double ParseNumber(const std::string& text);
