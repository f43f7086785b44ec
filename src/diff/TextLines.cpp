#include "diff/TextLines.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// First CR, LF or NUL at or after p, or end. Sixteen bytes per step where SSE2 exists.
inline const char* FindLineEnd(const char* p, const char* end)
{
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i nul = _mm_setzero_si128();
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)),
                                         _mm_cmpeq_epi8(v, nul));
        const int mask = _mm_movemask_epi8(hit);
        if (mask != 0)
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    while (p < end && *p != '\n' && *p != '\r' && *p != '\0')
        ++p;
    return p;
}

// Calls add(begin, length) for every line of text.
template <typename TAdd>
void ForEachLine(std::string_view text, TAdd&& add)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end && *p != '\0') {
        const char* q = FindLineEnd(p, end);
        add(p, static_cast<std::size_t>(q - p));
        if (q == end || *q == '\0')
            return;
        if (*q == '\r' && q + 1 < end && q[1] == '\n')
            ++q;
        p = q + 1;
    }
}

std::size_t CountLineEnds(std::string_view text)
{
    std::size_t n = 0;
    const char* p = text.data();
    const char* const end = p + text.size();
    while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) != nullptr) {
        ++n;
        ++p;
    }
    return n + 1;
}

} // namespace

std::vector<std::string> SplitTextLines(std::string_view text)
{
    std::vector<std::string> lines;
    ForEachLine(text, [&](const char* p, std::size_t n) { lines.emplace_back(p, n); });
    return lines;
}

std::vector<std::string_view> SplitTextLineViews(std::string_view text)
{
    std::vector<std::string_view> lines;
    // Reserving by the LF count keeps the vector from growing (and briefly doubling) on the
    // usual LF or CR LF texts.
    lines.reserve(CountLineEnds(text));
    ForEachLine(text, [&](const char* p, std::size_t n) { lines.emplace_back(p, n); });
    return lines;
}

std::string JoinTextLines(const std::vector<std::string>& lines)
{
    std::size_t size = 0;
    for (const auto& line : lines)
        size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const auto& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}
