// The line difference engine: compares two arrays of line numbers (equal numbers mean equal
// lines) with the linear-space divide-and-conquer form of the O(ND) difference search
// (forward and backward searches meeting in a middle snake) and yields an ordered list of
// difference records.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "diff/TChangeRec.h"

class TDiff {
public:
    // Largest number of diagonals searched on each side of the start diagonal.
    static constexpr std::int32_t MAX_DIAGONAL = 1048575; // 0xFFFFF

    TDiff() = default;
    TDiff(const TDiff&) = delete;
    TDiff& operator=(const TDiff&) = delete;

    // Compares ints1[0..len1-1] with ints2[0..len2-1]. Clears the change list first; returns
    // false at once when either array is null. Returns false with an empty change list when
    // the search gives up (more than MaxD steps), true otherwise.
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

    bool DiffChunk(std::int32_t s1, std::int32_t s2, std::int32_t e1, std::int32_t e2,
                   std::vector<TRange>& pending);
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
};
