// The inner loops of the difference search: one forward or backward pass over the diagonals
// strictly between the first and the last diagonal of a search step, where the furthest
// point of a diagonal follows from its two neighbours of the step before by one rule.
// Where the processor has AVX2 eight diagonals are handled at once; the result is the same
// as that of the plain loop, which remains for other processors (and for tests).
#pragma once

#include <cstdint>
#include <limits>

class TDiagonalPass {
public:
    // The range being compared: sequence-1 lines S1..E1-1 against sequence-2 lines S2..E2-1;
    // a point x on diagonal k has y = x + Base - k.
    struct TRange {
        const std::uint32_t* A;
        const std::uint32_t* B;
        std::int32_t S1, S2, E1, E2, Base;
    };

    static constexpr std::int32_t NO_HIT = std::numeric_limits<std::int32_t>::min();

    // Forward, k = kFrom, kFrom + 2, ..., kTo: x = max(prev[k - 1] + 1, prev[k + 1]), then
    // the snake forward; cur[k] = x. Returns the first k in checkLo..checkHi whose x is at
    // least back[k] (the middle snake), NO_HIT if none. Arrays are indexed by k >> 1:
    // cur and back hold the diagonals of k's parity, prev the other parity.
    static std::int32_t Forward(const TRange& r, std::int32_t* cur, const std::int32_t* prev,
                                const std::int32_t* back, std::int32_t kFrom, std::int32_t kTo,
                                std::int32_t checkLo, std::int32_t checkHi);

    // Backward: x = min(prev[k - 1], prev[k + 1] - 1), then the snake backward; cur[k] = x.
    // Returns the first k in checkLo..checkHi with ahead[k] >= x, NO_HIT if none.
    static std::int32_t Backward(const TRange& r, std::int32_t* cur, const std::int32_t* prev,
                                 const std::int32_t* ahead, std::int32_t kFrom, std::int32_t kTo,
                                 std::int32_t checkLo, std::int32_t checkHi);

    // Whether the eight-wide loops are used (AVX2 present and not switched off).
    static bool Vectorised();
    // Tests switch the eight-wide loops off and on again; off on processors without AVX2.
    static void SetVectorised(bool on);
};
