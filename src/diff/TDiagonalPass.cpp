/*
 * Computes one step of the furthest-reaching diagonal search, forward or backward, over diagonals
 * of one parity. It reports the first diagonal in a check window where the two searches meet.
 * Forward and Backward choose at run time between a plain loop and an AVX2 loop. They do this
 * through one shared flag, which starts from what the processor supports and can be turned off
 * with SetVectorised. The AVX2 loops take whole blocks of eight diagonals and pass the rest, from
 * the diagonal they reached, to the plain loop.
 */
#include "diff/TDiagonalPass.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Only x86 builds compile the eight-wide loops; elsewhere HasAvx2 is false and the plain loops
// always run.
#define QV_DIAGONAL_AVX2 1
#endif

namespace {

using TRange = TDiagonalPass::TRange;

// True when k lies in the closed window lo..hi; an empty window (lo > hi) matches no k.
inline bool InCheck(std::int32_t k, std::int32_t lo, std::int32_t hi)
{
    return k >= lo && k <= hi;
}

std::int32_t ForwardPlain(const TRange& r, std::int32_t* cur, const std::int32_t* prev,
                          const std::int32_t* back, std::int32_t k, std::int32_t kTo,
                          std::int32_t checkLo, std::int32_t checkHi)
{
    for (; k <= kTo; k += 2) {
        // prev holds the other parity indexed by k >> 1, so prev[j] is diagonal k - 1 and prev[j +
        // 1] is diagonal k + 1. For k = 5, j = 2 reads diagonals 4 and 6. The shift is arithmetic,
        // so k = -3 gives j = -2, which reads diagonals -4 and -2.
        const std::int32_t j = (k - 1) >> 1;
        // A step right from diagonal k - 1 adds one to its x, while a step down from k + 1 keeps
        // its x; the larger of the two reaches further.
        std::int32_t x = std::max(prev[j] + 1, prev[j + 1]);
        std::int32_t y = x + r.Base - k;
        while (x < r.E1 && y < r.E2 && r.A[x] == r.B[y]) {
            ++x;
            ++y;
        }
        cur[k >> 1] = x;
        // The forward search has reached or passed the backward search's point on the same
        // diagonal, so the two paths overlap here.
        if (InCheck(k, checkLo, checkHi) && x >= back[k >> 1])
            return k;
    }
    return TDiagonalPass::NO_HIT;
}

std::int32_t BackwardPlain(const TRange& r, std::int32_t* cur, const std::int32_t* prev,
                           const std::int32_t* ahead, std::int32_t k, std::int32_t kTo,
                           std::int32_t checkLo, std::int32_t checkHi)
{
    for (; k <= kTo; k += 2) {
        const std::int32_t j = (k - 1) >> 1;
        // The backward search moves toward smaller x: from k - 1 x stays the same, from k + 1 it
        // drops by one, and the smaller value lies further back.
        std::int32_t x = std::min(prev[j], prev[j + 1] - 1);
        std::int32_t y = x + r.Base - k;
        // The snake compares the lines just before the point, A[x - 1] and B[y - 1], and stops at
        // S1 or S2.
        while (x > r.S1 && y > r.S2 && r.A[x - 1] == r.B[y - 1]) {
            --x;
            --y;
        }
        cur[k >> 1] = x;
        if (InCheck(k, checkLo, checkHi) && ahead[k >> 1] >= x)
            return k;
    }
    return TDiagonalPass::NO_HIT;
}

#ifdef QV_DIAGONAL_AVX2

// Eight diagonals k, k + 2, ..., k + 14 per round; they are independent of each other (each
// reads only the step before), so computing them together and then taking the first lane
// that meets the check gives what the plain loop gives. Lanes whose first comparison
// matches follow their snake one by one.
__attribute__((target("avx2"))) std::int32_t
ForwardAvx2(const TRange& r, std::int32_t* cur, const std::int32_t* prev, const std::int32_t* back,
            std::int32_t k, std::int32_t kTo, std::int32_t checkLo, std::int32_t checkHi)
{
    const __m256i lanes = _mm256_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14);
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i e1 = _mm256_set1_epi32(r.E1);
    const __m256i e2 = _mm256_set1_epi32(r.E2);
    const __m256i base = _mm256_set1_epi32(r.Base);
    // lo and hi are widened by one so that the strict greater-than compares test checkLo <= k <=
    // checkHi.
    const __m256i lo = _mm256_set1_epi32(checkLo - 1);
    const __m256i hi = _mm256_set1_epi32(checkHi + 1);
    const bool checking = checkLo <= checkHi;
    const auto* a = reinterpret_cast<const int*>(r.A);
    const auto* b = reinterpret_cast<const int*>(r.B);
    // This loop runs only while all eight lanes k..k + 14 lie within kTo. Their cur and prev slots
    // are eight consecutive ints, so one unaligned load or store covers them.
    for (; k + 14 <= kTo; k += 16) {
        const std::int32_t j = (k - 1) >> 1;
        const std::int32_t i = k >> 1;
        const __m256i km1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(prev + j));
        const __m256i kp1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(prev + j + 1));
        const __m256i x = _mm256_max_epi32(_mm256_add_epi32(km1, one), kp1);
        const __m256i kv = _mm256_add_epi32(_mm256_set1_epi32(k), lanes);
        const __m256i y = _mm256_sub_epi32(_mm256_add_epi32(x, base), kv);
        // Lanes whose point lies at or past E1 or E2 are not gathered, so nothing beyond the
        // sequences is read. Their fill values 0 and -1 differ and the mask is applied again, so
        // such lanes never count as a match.
        const __m256i inside = _mm256_and_si256(_mm256_cmpgt_epi32(e1, x), _mm256_cmpgt_epi32(e2, y));
        const __m256i av = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), a, x, inside, 4);
        const __m256i bv = _mm256_mask_i32gather_epi32(_mm256_set1_epi32(-1), b, y, inside, 4);
        // x is stored before the snakes, so lanes without a first match are already done. The loop
        // below extends only the matching lanes, starting one past the match already known.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(cur + i), x);
        unsigned same = static_cast<unsigned>(
            _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_and_si256(_mm256_cmpeq_epi32(av, bv), inside))));
        while (same != 0) {
            const int lane = __builtin_ctz(same);
            same &= same - 1;
            const std::int32_t kk = k + 2 * lane;
            std::int32_t xx = cur[i + lane] + 1;
            std::int32_t yy = xx + r.Base - kk;
            while (xx < r.E1 && yy < r.E2 && r.A[xx] == r.B[yy]) {
                ++xx;
                ++yy;
            }
            cur[i + lane] = xx;
        }
        if (checking) {
            const __m256i xs = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cur + i));
            const __m256i bk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(back + i));
            const __m256i inRange = _mm256_and_si256(_mm256_cmpgt_epi32(kv, lo), _mm256_cmpgt_epi32(hi, kv));
            // x >= back[k] is not back[k] > x.
            const __m256i reached = _mm256_andnot_si256(_mm256_cmpgt_epi32(bk, xs), inRange);
            // The lowest set lane holds the smallest k, which is the diagonal the plain loop would
            // return first.
            const unsigned hit =
                static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(reached)));
            if (hit != 0)
                return k + 2 * __builtin_ctz(hit);
        }
    }
    // Fewer than eight diagonals remain, so the plain loop continues from the k reached.
    return ForwardPlain(r, cur, prev, back, k, kTo, checkLo, checkHi);
}

__attribute__((target("avx2"))) std::int32_t
BackwardAvx2(const TRange& r, std::int32_t* cur, const std::int32_t* prev, const std::int32_t* ahead,
             std::int32_t k, std::int32_t kTo, std::int32_t checkLo, std::int32_t checkHi)
{
    const __m256i lanes = _mm256_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14);
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i s1 = _mm256_set1_epi32(r.S1);
    const __m256i s2 = _mm256_set1_epi32(r.S2);
    const __m256i base = _mm256_set1_epi32(r.Base);
    const __m256i lo = _mm256_set1_epi32(checkLo - 1);
    const __m256i hi = _mm256_set1_epi32(checkHi + 1);
    const bool checking = checkLo <= checkHi;
    const auto* a = reinterpret_cast<const int*>(r.A);
    const auto* b = reinterpret_cast<const int*>(r.B);
    for (; k + 14 <= kTo; k += 16) {
        const std::int32_t j = (k - 1) >> 1;
        const std::int32_t i = k >> 1;
        const __m256i km1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(prev + j));
        const __m256i kp1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(prev + j + 1));
        // Same rule as BackwardPlain: the minimum of prev[k - 1] and prev[k + 1] - 1, in every
        // lane.
        const __m256i x = _mm256_min_epi32(km1, _mm256_sub_epi32(kp1, one));
        const __m256i kv = _mm256_add_epi32(_mm256_set1_epi32(k), lanes);
        const __m256i y = _mm256_sub_epi32(_mm256_add_epi32(x, base), kv);
        const __m256i inside = _mm256_and_si256(_mm256_cmpgt_epi32(x, s1), _mm256_cmpgt_epi32(y, s2));
        const __m256i xm1 = _mm256_sub_epi32(x, one);
        const __m256i ym1 = _mm256_sub_epi32(y, one);
        const __m256i av = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), a, xm1, inside, 4);
        const __m256i bv = _mm256_mask_i32gather_epi32(_mm256_set1_epi32(-1), b, ym1, inside, 4);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(cur + i), x);
        unsigned same = static_cast<unsigned>(
            _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_and_si256(_mm256_cmpeq_epi32(av, bv), inside))));
        while (same != 0) {
            const int lane = __builtin_ctz(same);
            same &= same - 1;
            const std::int32_t kk = k + 2 * lane;
            std::int32_t xx = cur[i + lane] - 1;
            std::int32_t yy = xx + r.Base - kk;
            while (xx > r.S1 && yy > r.S2 && r.A[xx - 1] == r.B[yy - 1]) {
                --xx;
                --yy;
            }
            cur[i + lane] = xx;
        }
        if (checking) {
            const __m256i xs = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cur + i));
            const __m256i fw = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ahead + i));
            const __m256i inRange = _mm256_and_si256(_mm256_cmpgt_epi32(kv, lo), _mm256_cmpgt_epi32(hi, kv));
            // ahead[k] >= x is not x > ahead[k].
            const __m256i reached = _mm256_andnot_si256(_mm256_cmpgt_epi32(xs, fw), inRange);
            const unsigned hit =
                static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(reached)));
            if (hit != 0)
                return k + 2 * __builtin_ctz(hit);
        }
    }
    return BackwardPlain(r, cur, prev, ahead, k, kTo, checkLo, checkHi);
}

bool HasAvx2()
{
    // The processor is queried once, on the first call, and the answer is kept.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#else

bool HasAvx2()
{
    return false;
}

#endif

bool& VectorSwitch()
{
    // Returned by reference so that SetVectorised can change the one flag that Forward and
    // Backward read.
    static bool on = HasAvx2();
    return on;
}

} // namespace

bool TDiagonalPass::Vectorised()
{
    return VectorSwitch();
}

void TDiagonalPass::SetVectorised(bool on)
{
    // Asking for the loops has no effect without AVX2, so the AVX2 code is never entered on a
    // processor that lacks it.
    VectorSwitch() = on && HasAvx2();
}

std::int32_t TDiagonalPass::Forward(const TRange& r, std::int32_t* cur, const std::int32_t* prev,
                                    const std::int32_t* back, std::int32_t kFrom,
                                    std::int32_t kTo, std::int32_t checkLo, std::int32_t checkHi)
{
#ifdef QV_DIAGONAL_AVX2
    if (VectorSwitch())
        return ForwardAvx2(r, cur, prev, back, kFrom, kTo, checkLo, checkHi);
#endif
    return ForwardPlain(r, cur, prev, back, kFrom, kTo, checkLo, checkHi);
}

std::int32_t TDiagonalPass::Backward(const TRange& r, std::int32_t* cur, const std::int32_t* prev,
                                     const std::int32_t* ahead, std::int32_t kFrom,
                                     std::int32_t kTo, std::int32_t checkLo, std::int32_t checkHi)
{
#ifdef QV_DIAGONAL_AVX2
    if (VectorSwitch())
        return BackwardAvx2(r, cur, prev, ahead, kFrom, kTo, checkLo, checkHi);
#endif
    return BackwardPlain(r, cur, prev, ahead, kFrom, kTo, checkLo, checkHi);
}
