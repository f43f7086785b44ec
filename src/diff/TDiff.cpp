#include "diff/TDiff.h"

#include "diff/TDiagonalPass.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "diff/TUnmatchedLines.h"

bool TDiff::Execute(const std::uint32_t* ints1, const std::uint32_t* ints2, std::int32_t len1,
                    std::int32_t len2)
{
    Clear();
    // Pending runs left by a call that ended in an exception (out of memory, or one thrown
    // by OnStep) must not leak into this one.
    LastAdd.reset();
    LastDel.reset();
    LastMod.reset();
    FMarks1 = FMarks2 = nullptr;
    FCapped = false;
    if (ints1 == nullptr || ints2 == nullptr)
        return false;

    // The common head and tail belong to every longest common subsequence: only the lines
    // between them are reduced and searched (a one-line change leaves nearly nothing).
    std::int32_t head = 0, tail = 0;
    while (head < len1 && head < len2 && ints1[head] == ints2[head])
        ++head;
    while (tail < len1 - head && tail < len2 - head && ints1[len1 - 1 - tail] == ints2[len2 - 1 - tail])
        ++tail;

    // The search of the lines that may match: it only marks the lines it changes.
    TUnmatchedLines reduced(ints1 + head, ints2 + head, len1 - head - tail, len2 - head - tail);
    const auto n1 = static_cast<std::int32_t>(reduced.Kept1.size());
    const auto n2 = static_cast<std::int32_t>(reduced.Kept2.size());
    static std::uint8_t noMark = 0;
    FMarks1 = reduced.Changed1.empty() ? &noMark : reduced.Changed1.data();
    FMarks2 = reduced.Changed2.empty() ? &noMark : reduced.Changed2.data();
    FCostCap = FCostCapOverride >= 0 ? FCostCapOverride : CostCap(std::int64_t{n1} + n2);
    if (FCostCap == 0)
        FCostCap = std::numeric_limits<std::int32_t>::max();
    static const std::uint32_t none = 0;
    try {
        // Every D up to the longer length is addressable, so this search never gives up.
        Search(n1 > 0 ? reduced.Kept1.data() : &none, n2 > 0 ? reduced.Kept2.data() : &none, n1,
               n2, std::max(n1, n2));
    } catch (...) {
        FMarks1 = FMarks2 = nullptr;
        throw;
    }
    FMarks1 = FMarks2 = nullptr;
    std::int64_t edits = reduced.Dropped();
    for (std::uint8_t m : reduced.Changed1)
        edits += m;
    for (std::uint8_t m : reduced.Changed2)
        edits += m;

    const std::int64_t total = std::int64_t{len1} + len2;
    bool ok = false;
    if (edits == 0 || edits <= FExactBudget / std::max<std::int64_t>(total, 1)) {
        // Few edits: the plain search of the whole sequences, whose records ordinary
        // comparisons have always had.
        FCostCap = std::numeric_limits<std::int32_t>::max();
        ok = Search(ints1, ints2, len1, len2, std::min(std::max(len1, len2), MAX_DIAGONAL));
        if (ok) {
            FCapped = false;
        } else {
            Clear();
            LastAdd.reset();
            LastDel.reset();
            LastMod.reset();
        }
    }
    if (!ok) {
        // Room for the records at once (at most two a run): a list that grows by doubling
        // would briefly hold it one and a half times.
        std::size_t runs = 0;
        reduced.ForEachHunk([&runs](std::int32_t, std::int32_t, std::int32_t, std::int32_t) { ++runs; });
        FChanges.reserve(2 * runs);
        // Each run of changed lines: its insertions first, then its deletions at the same
        // place, so that the pairs merge into one modified run.
        reduced.ForEachHunk([this, head](std::int32_t x, std::int32_t deleted, std::int32_t y,
                                         std::int32_t inserted) {
            for (std::int32_t k = 0; k < inserted; ++k)
                AddChange(head + x, head + y + k);
            for (std::int32_t k = 0; k < deleted; ++k)
                DeleteChange(head + x + k);
        });
    }
    FlushPending();
    LastAdd.reset();
    LastDel.reset();
    LastMod.reset();
    return true;
}

std::int32_t TDiff::CostCap(std::int64_t totalLength)
{
    // About twice the square root of the length: a range that takes more steps than that
    // is split, which keeps the work near-linear while most ranges are still searched to
    // the end.
    std::int32_t cap = 1;
    for (std::int64_t n = totalLength + 3; n != 0; n >>= 2)
        cap <<= 1;
    return std::max(cap, MIN_COST_CAP);
}

bool TDiff::Search(const std::uint32_t* ints1, const std::uint32_t* ints2, std::int32_t len1,
                   std::int32_t len2, std::int32_t maxD)
{
    FInts1 = ints1;
    FInts2 = ints2;
    MaxD = maxD;
    if (FChanges.capacity() == 0)
        FChanges.reserve(static_cast<std::size_t>(std::max(MaxD, 1024) / 32 * 4));

    // The diagonal arrays are left uninitialised: every entry is written before it is read,
    // and pages of diagonals the search never reaches are never touched.
    // Each direction keeps its even and its odd diagonals in two halves of one block;
    // diagonal k is entry k >> 1 of its half, for k in -MaxD..+MaxD.
    FParityStride = static_cast<std::size_t>(MaxD) + 3;
    const std::size_t middle = static_cast<std::size_t>(MaxD) / 2 + 1;
    std::unique_ptr<std::int32_t[]> forward(new std::int32_t[2 * FParityStride]);
    std::unique_ptr<std::int32_t[]> backward(new std::int32_t[2 * FParityStride]);
    FForward = forward.get() + middle;
    FBackward = backward.get() + middle;

    // Ranges still to compare, the next one on top. A chunk that splits at a middle snake
    // pushes its right part first, so the left part is finished before the right begins:
    // the order of the recorded edits is that of a recursive descent, without its depth.
    std::vector<TRange> pending;
    pending.push_back({0, 0, len1, len2});
    bool ok = true;
    while (ok && !pending.empty()) {
        const TRange r = pending.back();
        pending.pop_back();
        ok = DiffChunk(r.S1, r.S2, r.E1, r.E2, pending);
    }
    FForward = FBackward = nullptr;
    FInts1 = FInts2 = nullptr;
    return ok;
}

void TDiff::Clear()
{
    FChanges.clear();
}

bool TDiff::DiffChunk(std::int32_t s1, std::int32_t s2, std::int32_t e1, std::int32_t e2,
                      std::vector<TRange>& pending)
{
    const std::uint32_t* const a = FInts1;
    const std::uint32_t* const b = FInts2;

    while (s1 < e1 && s2 < e2 && a[s1] == b[s2]) {
        ++s1;
        ++s2;
    }
    while (s1 < e1 && s2 < e2 && a[e1 - 1] == b[e2 - 1]) {
        --e1;
        --e2;
    }
    if (s1 == e1) {
        for (std::int32_t y = s2; y < e2; ++y)
            Insert(s1, y);
        return true;
    }
    if (s2 == e2) {
        for (std::int32_t x = s1; x < e1; ++x)
            Remove(x);
        return true;
    }

    const std::int32_t maxD = MaxD;
    const std::int32_t delta = (e1 - s1) - (e2 - s2);
    // The backward search starts on diagonal delta; beyond the addressable diagonals it
    // would read entries never written, so such a chunk counts as a search given up.
    if (delta > maxD || delta < -maxD)
        return false;
    const bool odd = (delta & 1) != 0;
    // The point with x on diagonal k has y = x - s1 + s2 - k = x + base - k.
    const std::int32_t base = s2 - s1;
    // Diagonal k lives in the array of its parity at index k >> 1: the diagonals of one
    // step are neighbours in memory, and those of the step before in the other array.
    std::int32_t* const fwd[2] = {FForward, FForward + FParityStride};
    std::int32_t* const bwd[2] = {FBackward, FBackward + FParityStride};
    fwd[0][0] = s1;
    bwd[delta & 1][delta >> 1] = e1;

    const TDiagonalPass::TRange range{a, b, s1, s2, e1, e2, base};
    constexpr std::int32_t NO_HIT = TDiagonalPass::NO_HIT;

    for (std::int32_t d = 1; d <= maxD; ++d) {
        if (OnStep)
            OnStep();

        // Forward pass, k = -d, -d + 2, ..., d. The furthest x on diagonal k comes from
        // diagonal k + 1 (same x) or k - 1 (x + 1), whichever reaches further; at the two
        // ends of the step only one neighbour exists.
        {
            std::int32_t* const cur = fwd[d & 1];
            const std::int32_t* const prev = fwd[(d & 1) ^ 1];
            const std::int32_t* const back = bwd[d & 1];
            // The middle snake is looked for on delta - d < k < delta + d (odd delta).
            const std::int32_t checkLo = odd ? std::max(-d, delta - d + 1) : 1;
            const std::int32_t checkHi = odd ? std::min(d, delta + d - 1) : 0;
            auto step = [&](std::int32_t k, std::int32_t x) {
                std::int32_t y = x + base - k;
                while (x < e1 && y < e2 && a[x] == b[y]) {
                    ++x;
                    ++y;
                }
                cur[k >> 1] = x;
                return k >= checkLo && k <= checkHi && x >= back[k >> 1];
            };
            std::int32_t hit = NO_HIT;
            if (step(-d, prev[((-d - 1) >> 1) + 1])) {
                hit = -d;
            } else {
                if (d >= 2)
                    hit = TDiagonalPass::Forward(range, cur, prev, back, -d + 2, d - 2, checkLo,
                                                 checkHi);
                if (hit == NO_HIT && step(d, prev[(d - 1) >> 1] + 1))
                    hit = d;
            }
            if (hit != NO_HIT) {
                // The middle snake ends at (xe, ye); its start is found by walking back.
                std::int32_t x = cur[hit >> 1];
                std::int32_t y = x + base - hit;
                const std::int32_t xe = x;
                const std::int32_t ye = y;
                while (x > s1 && y > s2 && a[x - 1] == b[y - 1]) {
                    --x;
                    --y;
                }
                pending.push_back({xe, ye, e1, e2});
                pending.push_back({s1, s2, x, y});
                return true;
            }
        }

        // Backward pass, k = delta - d, ..., delta + d, limited to -MaxD..+MaxD. The
        // smallest x on diagonal k comes from diagonal k - 1 (same x) or k + 1 (x - 1); on
        // the first and the last diagonal of the pass, and at +-MaxD, only one neighbour
        // exists.
        {
            const int parity = (delta + d) & 1;
            std::int32_t* const cur = bwd[parity];
            const std::int32_t* const prev = bwd[parity ^ 1];
            const std::int32_t* const ahead = fwd[parity];
            std::int32_t kFirst = delta - d;
            if (kFirst < -maxD)
                kFirst += ((-maxD - kFirst + 1) / 2) * 2; // first diagonal not below -MaxD
            std::int32_t kLast = std::min(delta + d, maxD);
            if (((kLast - kFirst) & 1) != 0)
                --kLast; // last diagonal not above +MaxD
            const std::int32_t checkLo = odd ? 1 : -d;
            const std::int32_t checkHi = odd ? 0 : d;
            auto step = [&](std::int32_t k) {
                const std::int32_t j = (k - 1) >> 1;
                std::int32_t x;
                if (k == delta + d || k == maxD)
                    x = prev[j];
                else if (k == delta - d || k == -maxD)
                    x = prev[j + 1] - 1;
                else
                    x = std::min(prev[j], prev[j + 1] - 1);
                std::int32_t y = x + base - k;
                while (x > s1 && y > s2 && a[x - 1] == b[y - 1]) {
                    --x;
                    --y;
                }
                cur[k >> 1] = x;
                return k >= checkLo && k <= checkHi && ahead[k >> 1] >= x;
            };
            std::int32_t hit = NO_HIT;
            if (kFirst <= kLast) {
                if (step(kFirst)) {
                    hit = kFirst;
                } else if (kLast > kFirst) {
                    if (kLast - kFirst >= 4)
                        hit = TDiagonalPass::Backward(range, cur, prev, ahead, kFirst + 2,
                                                      kLast - 2, checkLo, checkHi);
                    if (hit == NO_HIT && step(kLast))
                        hit = kLast;
                }
            }
            if (hit != NO_HIT) {
                std::int32_t x = cur[hit >> 1];
                std::int32_t y = x + base - hit;
                if (d > 1) {
                    const std::int32_t xs = x;
                    const std::int32_t ys = y;
                    while (x < e1 && y < e2 && a[x] == b[y]) {
                        ++x;
                        ++y;
                    }
                    pending.push_back({x, y, e1, e2});
                    pending.push_back({s1, s2, xs, ys});
                    return true;
                }
                // Exactly two edits in the range.
                if (delta == 2) {
                    Remove(s1);
                    Remove(e1 - 1);
                } else if (delta == -2) {
                    Insert(s1, s2);
                    Insert(e1, e2 - 1);
                } else if (e1 == s1 + 1 || hit == -1) {
                    Insert(s1, s2);
                    Remove(e1 - 1);
                } else {
                    Remove(s1);
                    Insert(e1, e2 - 1);
                }
                return true;
            }
        }

        if (d >= FCostCap && SplitAtFurthest(d, s1, s2, e1, e2, pending)) {
            FCapped = true;
            return true;
        }
    }
    return false;
}

bool TDiff::SplitAtFurthest(std::int32_t d, std::int32_t s1, std::int32_t s2, std::int32_t e1,
                            std::int32_t e2, std::vector<TRange>& pending)
{
    // The furthest point of step d in each direction, counted in lines of both sequences
    // from that direction's start, among the points inside the range. Either is on an edit
    // path from its corner of the range, so both parts of the split can still be compared.
    const std::int32_t base = s2 - s1;
    const std::int32_t delta = (e1 - s1) - (e2 - s2);
    auto inside = [&](std::int32_t x, std::int32_t y) {
        return x >= s1 && x <= e1 && y >= s2 && y <= e2;
    };
    struct TPoint {
        std::int64_t Reach = -1;
        std::int32_t X = 0, Y = 0;
    };
    auto furthest = [&](const std::int32_t* diagonals, std::int32_t kFrom, std::int32_t kTo,
                        bool forward) {
        TPoint best;
        for (std::int32_t k = kFrom; k <= kTo; k += 2) {
            const std::int32_t x = diagonals[k >> 1];
            const std::int32_t y = x + base - k;
            const std::int64_t reach = forward ? std::int64_t{x} - s1 + y - s2 : std::int64_t{e1} - x + e2 - y;
            if (inside(x, y) && reach > best.Reach)
                best = {reach, x, y};
        }
        return best;
    };
    const TPoint ahead = furthest(FForward + (d & 1) * FParityStride, -d, d, true);
    std::int32_t kFirst = std::max(delta - d, -MaxD);
    if (((kFirst - delta - d) & 1) != 0)
        ++kFirst;
    const TPoint behind = furthest(FBackward + ((delta + d) & 1) * FParityStride, kFirst,
                                   std::min(delta + d, MaxD), false);
    const std::int64_t whole = std::int64_t{e1} - s1 + e2 - s2;
    const TPoint& split = behind.Reach > ahead.Reach ? behind : ahead;
    if (split.Reach <= 0 || split.Reach >= whole)
        return false;
    pending.push_back({split.X, split.Y, e1, e2});
    pending.push_back({s1, s2, split.X, split.Y});
    return true;
}

void TDiff::FlushPending()
{
    if (LastAdd)
        PushAdd();
    if (LastDel)
        PushDel();
    if (LastMod)
        PushMod();
}

void TDiff::PushMod()
{
    FChanges.push_back(*LastMod);
    LastMod.reset();
}

void TDiff::PushAdd()
{
    if (LastMod)
        PushMod();
    FChanges.push_back(*LastAdd);
    LastAdd.reset();
}

void TDiff::PushDel()
{
    if (LastMod)
        PushMod();
    FChanges.push_back(*LastDel);
    LastDel.reset();
}

void TDiff::AddChange(std::int32_t x, std::int32_t y)
{
    if (LastAdd) {
        if (x == LastAdd->X && y == LastAdd->Y + LastAdd->Range) {
            ++LastAdd->Range;
        } else {
            PushAdd();
            LastAdd = TChangeRec{ckAdd, x, y, 1};
        }
    } else if (LastDel) {
        if (x != LastDel->X) {
            PushDel();
            LastAdd = TChangeRec{ckAdd, x, y, 1};
        } else {
            // The insertion takes the place of the first pending deleted line.
            if (LastMod && x == LastMod->X + LastMod->Range - 1 &&
                y == LastMod->Y + LastMod->Range - 1) {
                ++LastMod->Range;
            } else {
                if (LastMod)
                    PushMod();
                LastMod = TChangeRec{ckModify, x, y, 1};
            }
            if (LastDel->Range == 1) {
                LastDel.reset();
            } else {
                --LastDel->Range;
                ++LastDel->X;
            }
        }
    } else {
        LastAdd = TChangeRec{ckAdd, x, y, 1};
    }
}

void TDiff::DeleteChange(std::int32_t x)
{
    if (LastDel) {
        if (x == LastDel->X + LastDel->Range) {
            ++LastDel->Range;
        } else {
            PushDel();
            LastDel = TChangeRec{ckDelete, x, 0, 1};
        }
    } else if (LastAdd) {
        if (x != LastAdd->X) {
            PushAdd();
            LastDel = TChangeRec{ckDelete, x, 0, 1};
        } else {
            // The deletion pairs with the first pending inserted line.
            if (LastMod && x == LastMod->X + LastMod->Range) {
                ++LastMod->Range;
            } else {
                if (LastMod)
                    PushMod();
                LastMod = TChangeRec{ckModify, x, LastAdd->Y, 1};
            }
            if (LastAdd->Range == 1) {
                LastAdd.reset();
            } else {
                --LastAdd->Range;
                ++LastAdd->X;
                ++LastAdd->Y;
            }
        }
    } else {
        LastDel = TChangeRec{ckDelete, x, 0, 1};
    }
}
