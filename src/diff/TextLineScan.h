// The scan that splits a text into lines, shared by the line lists and the line index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace textscan {


// Bit i set when byte i of the 64 at p is CR, LF or NUL.
inline std::uint64_t LineEndMask(const char* p)
{
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i nul = _mm_setzero_si128();
    std::uint64_t mask = 0;
    for (int part = 0; part < 4; ++part) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)),
                                         _mm_cmpeq_epi8(v, nul));
        mask |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(hit)))
                << (16 * part);
    }
    return mask;
#else
    std::uint64_t mask = 0;
    for (int i = 0; i < 64; ++i)
        if (p[i] == '\n' || p[i] == '\r' || p[i] == '\0')
            mask |= std::uint64_t{1} << i;
    return mask;
#endif
}

// Calls add(begin, length) for every line of text. The text is scanned 64 bytes at a time
// for line-end characters; each one found ends a line, except the LF of a CR LF pair.
template <typename TAdd>
inline void ForEachLine(std::string_view text, TAdd&& add)
{
    const char* const p = text.data();
    const std::size_t n = text.size();
    std::size_t start = 0; // first byte of the current line
    for (std::size_t block = 0; block < n; block += 64) {
        std::uint64_t mask;
        if (n - block >= 64) {
            mask = LineEndMask(p + block);
        } else {
            char tail[64];
            std::memset(tail, 'x', sizeof tail);
            std::memcpy(tail, p + block, n - block);
            mask = LineEndMask(tail);
        }
        while (mask != 0) {
            const std::size_t at = block + static_cast<std::size_t>(__builtin_ctzll(mask));
            mask &= mask - 1;
            if (at < start)
                continue; // the LF of a CR LF already taken
            const char c = p[at];
            if (c == '\0') {
                // NUL ends the text; a line cut short by it still counts.
                if (at > start)
                    add(p + start, at - start);
                return;
            }
            add(p + start, at - start);
            start = (c == '\r' && at + 1 < n && p[at + 1] == '\n') ? at + 2 : at + 1;
        }
    }
    if (start < n)
        add(p + start, n - start);
}

} // namespace textscan
