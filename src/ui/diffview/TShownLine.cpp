/*
 * Turns UTF-8 bytes into their display form. Make decodes one character at a time with Decode,
 * expands tabs, and records a mark flag and a Raw index for each shown UTF-16 unit. Expand skips
 * that work when the line has no tab, and Columns counts display columns straight from the bytes.
 */
#include "ui/diffview/TShownLine.h"

namespace {

// Decodes one character at s[i]; returns its length in bytes and its code point (U+FFFD for
// a byte that starts no valid sequence).
std::size_t Decode(std::string_view s, std::size_t i, char32_t& code)
{
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        code = b;
        return 1;
    }
    // Lead bytes 0xC2 to 0xF4 announce 2-, 3- or 4-byte sequences, and the mask keeps only the
    // lead byte's payload bits.
    if (b >= 0xC2 && b <= 0xF4) {
        const std::size_t want = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        if (i + want <= s.size()) {
            char32_t c = b & (want == 2 ? 0x1F : want == 3 ? 0x0F : 0x07);
            bool ok = true;
            for (std::size_t k = 1; k < want && ok; ++k) {
                const unsigned char t = static_cast<unsigned char>(s[i + k]);
                ok = (t & 0xC0) == 0x80;
                c = (c << 6) | (t & 0x3F);
            }
            // A sequence is accepted only if every continuation byte is 10xxxxxx and the value is
            // within Unicode and not a surrogate. Otherwise one byte becomes U+FFFD and decoding
            // resumes at the next byte.
            if (ok && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF)) {
                code = c;
                return want;
            }
        }
    }
    code = 0xFFFD;
    return 1;
}

} // namespace

TShownLine TShownLine::Make(std::string_view line, int tabWidth, const std::vector<TTextSpan>* marks)
{
    TShownLine out;
    out.Raw.reserve(static_cast<qsizetype>(line.size()));
    out.Shown.reserve(static_cast<qsizetype>(line.size()));
    out.Marked.reserve(line.size());
    out.RawIndex.reserve(line.size());
    std::size_t span = 0;
    int column = 0;
    for (std::size_t i = 0; i < line.size();) {
        char32_t c;
        const std::size_t len = Decode(line, i, c);
        bool marked = false;
        if (marks) {
            // Marks must be sorted by Start and must not overlap. Spans that end at or before i
            // are passed once, so the walk is linear.
            while (span < marks->size() && (*marks)[span].Start + (*marks)[span].Length <= i)
                ++span;
            marked = span < marks->size() && (*marks)[span].Start <= i;
        }
        const int raw = static_cast<int>(out.Raw.size());
        if (c == U'\t') {
            out.Raw.append(QLatin1Char('\t'));
            // Example: with tabWidth 4 at column 6, 4 - 6 % 4 = 2 spaces are added, reaching
            // column 8.
            const int spaces = tabWidth - column % tabWidth;
            for (int k = 0; k < spaces; ++k) {
                out.Shown.append(QLatin1Char(' '));
                out.Marked.push_back(marked);
                out.RawIndex.push_back(raw);
            }
            column += spaces;
        } else {
            const QString ch = QString::fromUcs4(&c, 1);
            out.Raw.append(ch);
            // A code point above U+FFFF gives two units; both get the same mark and Raw index,
            // while the column advances by one.
            for (QChar u : ch) {
                out.Shown.append(u);
                out.Marked.push_back(marked);
                out.RawIndex.push_back(raw);
            }
            ++column;
        }
        i += len;
    }
    return out;
}

QString TShownLine::Expand(std::string_view line, int tabWidth)
{
    if (line.find('\t') == std::string_view::npos)
        return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    return Make(line, tabWidth).Shown;
}

int TShownLine::Columns(std::string_view line, int tabWidth)
{
    int column = 0;
    // Each byte that is not a continuation byte counts as one column. Example: "a\tb" with
    // tabWidth 4 goes to 1, then 4, then 5.
    for (char ch : line) {
        const unsigned char b = static_cast<unsigned char>(ch);
        if (ch == '\t')
            column += tabWidth - column % tabWidth;
        else if ((b & 0xC0) != 0x80)
            ++column;
    }
    return column;
}
