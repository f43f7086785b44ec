// The line difference engine: compares two arrays of line numbers (equal numbers mean equal
// lines) with the linear-space divide-and-conquer form of the O(ND) difference search
// (forward and backward searches meeting in a middle snake) and yields an ordered list of
// difference records.
//
// Lines without a partner on the other side are dropped first and the search runs on the
// rest; its length tells the number of edits D. When D x (Len1 + Len2) stays within
// EXACT_BUDGET (ordinary edits of ordinary files) the search is run again over the whole
// sequences, so that such comparisons give the very records of the plain search. Beyond
// it the records come from the reduced search, which is just as short. A reduced search
// that would take more than a cost cap of steps in one range splits that range at the
// furthest point either search direction reached: the answer stays a valid, near-minimal
// edit script and the time stays near-linear on inputs such as shuffled lines.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "diff/TChangeRec.h"

class TDiff {
public:
    // Largest number of diagonals searched on each side of the start diagonal by the plain
    // search of the whole sequences.
    static constexpr std::int32_t MAX_DIAGONAL = 1048575; // 0xFFFFF
    // Bound on D x (Len1 + Len2) up to which the whole sequences are searched again.
    static constexpr std::int64_t EXACT_BUDGET = std::int64_t{1} << 27;
    // Smallest cost cap (search steps in one range) of the reduced search; larger inputs
    // get about twice the square root of their length.
    static constexpr std::int32_t MIN_COST_CAP = 4096;

    TDiff() = default;
    TDiff(const TDiff&) = delete;
    TDiff& operator=(const TDiff&) = delete;

    // Compares ints1[0..len1-1] with ints2[0..len2-1]. Clears the change list first; returns
    // false at once when either array is null, true otherwise.
    bool Execute(const std::uint32_t* ints1, const std::uint32_t* ints2, std::int32_t len1,
                 std::int32_t len2);

    // Number of records in the change list.
    int ChangeCount() const { return static_cast<int>(FChanges.size()); }
    // A copy of record index (0-based); records come in increasing order of X and of Y.
    TChangeRec Changes(int index) const { return FChanges.at(static_cast<std::size_t>(index)); }
    // All records, in order.
    const std::vector<TChangeRec>& ChangeList() const { return FChanges; }
    // Empties the change list.
    void Clear();

    // Called once per search step when set; the window front end uses it to process pending
    // events so that a long comparison keeps the program responsive.
    std::function<void()> OnStep;

    // Whether the last Execute reached the cost cap (its records may then hold a few more
    // edits than the fewest possible).
    bool CostCapped() const { return FCapped; }
    // The cost cap for sequences of this total length.
    static std::int32_t CostCap(std::int64_t totalLength);
    // Tests choose other limits: a cost cap (0: none, -1: by length) and the budget of the
    // search over the whole sequences (0: only equal texts get it).
    void SetLimits(std::int32_t costCap, std::int64_t exactBudget)
    {
        FCostCapOverride = costCap;
        FExactBudget = exactBudget;
    }

protected:
    // Record one inserted line (line y of sequence 2 before line x of sequence 1) or one
    // deleted line x, merging it into the pending runs; FlushPending appends what is still
    // pending. The search calls these; they are reachable from derived classes for tests.
    void AddChange(std::int32_t x, std::int32_t y);
    void DeleteChange(std::int32_t x);
    void FlushPending();

private:
    struct TRange {
        std::int32_t S1, S2, E1, E2;
    };

    bool Search(const std::uint32_t* ints1, const std::uint32_t* ints2, std::int32_t len1,
                std::int32_t len2, std::int32_t maxD);
    bool DiffChunk(std::int32_t s1, std::int32_t s2, std::int32_t e1, std::int32_t e2,
                   std::vector<TRange>& pending);
    bool SplitAtFurthest(std::int32_t d, std::int32_t s1, std::int32_t s2, std::int32_t e1,
                         std::int32_t e2, std::vector<TRange>& pending);
    // One inserted or deleted line found by the search: recorded, or only marked while
    // the reduced sequences are searched.
    void Insert(std::int32_t x, std::int32_t y)
    {
        if (FMarks2)
            FMarks2[y] = 1;
        else
            AddChange(x, y);
    }
    void Remove(std::int32_t x)
    {
        if (FMarks1)
            FMarks1[x] = 1;
        else
            DeleteChange(x);
    }
    void PushMod();
    void PushAdd();
    void PushDel();

    std::vector<TChangeRec> FChanges;
    std::optional<TChangeRec> LastAdd;
    std::optional<TChangeRec> LastDel;
    std::optional<TChangeRec> LastMod;
    std::int32_t MaxD = 0;
    // Diagonal arrays of the forward and the backward search, only during Execute: the even
    // diagonals at FForward[k >> 1], the odd ones at FForward[FParityStride + (k >> 1)].
    std::int32_t* FForward = nullptr;
    std::int32_t* FBackward = nullptr;
    std::size_t FParityStride = 0;
    const std::uint32_t* FInts1 = nullptr;
    const std::uint32_t* FInts2 = nullptr;
    // Search steps after which one range is split at the furthest point reached (no cap
    // when at least MaxD).
    std::int32_t FCostCap = 0;
    std::int32_t FCostCapOverride = -1;
    std::int64_t FExactBudget = EXACT_BUDGET;
    bool FCapped = false;
    std::uint8_t* FMarks1 = nullptr;
    std::uint8_t* FMarks2 = nullptr;
};
