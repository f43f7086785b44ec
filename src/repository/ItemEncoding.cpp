/*
 * Writes and reads the length-prefixed, XOR-chained string items and the decimal-text number items
 * that the catalogue and history files are made of. Strings go out through WriteStr and come back
 * through SkipStr followed by DecodeItem or DecodeItemInto. Numbers are turned into text by
 * FormatNumber and parsed back by ParseNumber. ReadInt first tries a fast path that decodes short
 * whole numbers straight from the item bytes; when that fails, it rewinds the stream and takes the
 * general route.
 */
#include "repository/ItemEncoding.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

void WriteStr(TMemoryStream& stream, std::string_view text)
{
    const uint32_t length = static_cast<uint32_t>(text.size());
    // Encoded a piece at a time in a buffer of its own and appended to the stream's bytes.
    char buffer[512];
    // The length is written little-endian, so a length of 2 starts the item with the bytes 02 00
    // 00 00.
    for (int i = 0; i < 4; ++i)
        buffer[i] = static_cast<char>((length >> (8 * i)) & 0xFF);
    size_t used = 4;
    // The chain starts from the length's low byte: "AB" becomes 'A'^0x02 and then 'B'^'A', so a
    // body cannot be decoded without its length field.
    unsigned char previous = static_cast<unsigned char>(length & 0xFF);
    for (size_t k = 0; k < text.size(); ++k) {
        // The buffer is flushed only when full and before a byte is added, so the call after the
        // loop always writes the last piece, which for an empty text is the bare length.
        if (used == sizeof buffer) {
            stream.Write(std::string_view(buffer, used));
            used = 0;
        }
        const unsigned char c = static_cast<unsigned char>(text[k]);
        buffer[used++] = static_cast<char>(c ^ previous);
        previous = c;
    }
    stream.Write(std::string_view(buffer, used));
}

std::string_view SkipStr(TMemoryStream& stream, uint32_t& length)
{
    length = 0;
    std::string_view head = stream.Read(4);
    if (head.size() < 4)
        return std::string_view();
    // The length is rebuilt from the high byte down, so head[0] ends up as the low byte, matching
    // WriteStr.
    for (int i = 3; i >= 0; --i)
        length = (length << 8) | static_cast<unsigned char>(head[static_cast<size_t>(i)]);
    return stream.Read(length);
}

void DecodeItemInto(std::string_view body, uint32_t length, char* out)
{
    unsigned char previous = static_cast<unsigned char>(length & 0xFF);
    for (size_t k = 0; k < body.size(); ++k) {
        const unsigned char c = static_cast<unsigned char>(body[k]) ^ previous;
        out[k] = static_cast<char>(c);
        previous = c;
    }
}

std::string DecodeItem(std::string_view body, uint32_t length)
{
    std::string text(body.size(), '\0');
    DecodeItemInto(body, length, text.data());
    return text;
}

bool ReadStrIs(TMemoryStream& stream, std::string_view expected)
{
    uint32_t length = 0;
    const std::string_view body = SkipStr(stream, length);
    // Comparing the length field as well rejects an item cut short by the end of the data whose
    // surviving bytes happen to equal expected.
    if (body.size() != expected.size() || length != expected.size())
        return false;
    char text[64];
    // Short expected values are decoded into the stack buffer; longer ones fall back to building a
    // string.
    if (body.size() > sizeof text)
        return DecodeItem(body, length) == expected;
    DecodeItemInto(body, length, text);
    return std::string_view(text, body.size()) == expected;
}

std::string ReadStr(TMemoryStream& stream)
{
    uint32_t length = 0;
    std::string_view body = SkipStr(stream, length);
    return DecodeItem(body, length);
}

std::string FormatNumber(double value)
{
    // Zero and negative zero both print as "0" here, ahead of the whole-number path.
    if (value == 0)
        return "0";
    // Whole numbers, the usual case, without the formatted-print machinery.
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        char buffer[24];
        // Below 1e15 the value fits int64_t exactly, so the cast loses nothing; larger whole
        // numbers such as 1e20 take the %.15G path.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<int64_t>(value));
        return std::string(buffer, result.ptr);
    }
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.15G", value);
    std::string text = buffer;
    // Exponents as "E-7" and "E20": sign only when negative, no leading zeros.
    size_t e = text.find('E');
    // For example, 1.5e-7 prints as "1.5E-07", splits into "1.5" and "-07" and becomes "1.5E-7";
    // 1e20 prints as "1E+20" and becomes "1E20".
    if (e != std::string::npos) {
        std::string mantissa = text.substr(0, e);
        std::string exponent = text.substr(e + 1);
        bool negative = !exponent.empty() && exponent[0] == '-';
        size_t digits = exponent.find_first_not_of("+-0");
        // Trailing zeros are stripped only when the mantissa has a '.', so a mantissa of "10"
        // keeps its zero.
        if (mantissa.find('.') != std::string::npos) {
            while (mantissa.back() == '0')
                mantissa.pop_back();
            if (mantissa.back() == '.')
                mantissa.pop_back();
        }
        text = mantissa + "E" + (negative ? "-" : "") +
               (digits == std::string::npos ? std::string("0") : exponent.substr(digits));
    }
    return text;
}

double ParseNumber(const std::string& text)
{
    // Accepted: blanks, an optional sign, digits with one '.' or ',' and an optional
    // exponent, blanks. Nothing else (no hexadecimal, no infinities).
    size_t begin = text.find_first_not_of(' ');
    size_t end = text.find_last_not_of(' ');
    // An empty or all-blank text has no first non-blank character and is rejected; only ' ' counts
    // as a blank.
    if (begin == std::string::npos)
        throw EConvertError(text);
    std::string s = text.substr(begin, end - begin + 1);
    size_t i = 0;
    bool negative = false;
    // s is non-empty here, so s[0] is valid; the sign is held aside and applied at the end, so
    // clean holds only digits, '.' and an exponent.
    if (s[i] == '+' || s[i] == '-')
        negative = s[i++] == '-';
    std::string clean;
    size_t digits = 0;
    bool separator = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c >= '0' && c <= '9') {
            clean += c;
            ++digits;
        } else if ((c == '.' || c == ',') && !separator) {
            separator = true;
            clean += '.';
        } else {
            break;
        }
    }
    if (digits == 0)
        throw EConvertError(text);
    // Any character after the mantissa must start an exponent that runs to the end with at least
    // one digit: "3,5e2" passes as "3.5e2", while "12x" and "1e" throw.
    if (i < s.size()) {
        if (s[i] != 'e' && s[i] != 'E')
            throw EConvertError(text);
        clean += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            clean += s[i++];
        size_t expDigits = 0;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++expDigits)
            clean += s[i];
        if (expDigits == 0 || i != s.size())
            throw EConvertError(text);
    }
    double value = 0;
    auto result = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    // from_chars must consume all of clean, and an exponent too large for a double, such as
    // "1e999", is rejected here.
    if (result.ec != std::errc() || result.ptr != clean.data() + clean.size() ||
        !std::isfinite(value))
        throw EConvertError(text);
    // Worked example: " -3,5e2 " trims to "-3,5e2", sets negative, builds "3.5e2", parses 350 and
    // returns -350.
    return negative ? -value : value;
}

void WriteNum(TMemoryStream& stream, double value)
{
    WriteStr(stream, FormatNumber(value));
}

double ReadFloat(TMemoryStream& stream)
{
    return ParseNumber(ReadStr(stream));
}

namespace {

// The common item: a whole number of at most nine digits with an optional minus sign,
// decoded and parsed without building a string. Anything else is left to the general path.
bool ReadPlainInt(TMemoryStream& stream, int32_t& value)
{
    // The position and the Truncated flag are saved so that a failed fast read can be undone and
    // ReadStr sees the same item afresh.
    const size_t start = stream.Position();
    const bool wasTruncated = stream.Truncated();
    uint32_t length = 0;
    const std::string_view body = SkipStr(stream, length);
    char text[10];
    // Only items whose whole body is present and is 1 to 10 bytes long are tried: at most nine
    // digits plus a sign, which always fits int32_t.
    if (length >= 1 && length <= sizeof text && body.size() == length) {
        DecodeItemInto(body, length, text);
        // A lone "-" is not taken as negative here, and it then fails as a non-digit.
        const bool negative = text[0] == '-' && length > 1;
        int64_t number = 0;
        bool plain = true;
        for (size_t k = negative ? 1 : 0; k < length && plain; ++k) {
            plain = text[k] >= '0' && text[k] <= '9' && k < 9 + (negative ? 1u : 0u);
            number = number * 10 + (text[k] - '0');
        }
        if (plain) {
            value = static_cast<int32_t>(negative ? -number : number);
            return true;
        }
    }
    stream.SetPosition(start);
    // Truncated is cleared only if this read set it, so a flag raised earlier stays for the
    // caller.
    if (!wasTruncated)
        stream.ResetTruncated();
    return false;
}

} // namespace

int32_t ReadInt(TMemoryStream& stream)
{
    int32_t plain = 0;
    if (ReadPlainInt(stream, plain))
        return plain;
    std::string text = ReadStr(stream);
    // For example, "2.5" gives 2 and "1e3" gives 1000; "3000000000" has ten digits, so it misses
    // the fast path, reaches here and throws at the range check.
    double value = std::nearbyint(ParseNumber(text)); // halves to even
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        throw EConvertError(text);
    return static_cast<int32_t>(value);
}
