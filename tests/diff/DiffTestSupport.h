// Shared helpers of the difference tests: readable records and record lists.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "diff/TChangeRec.h"
#include "diff/TDiff.h"

// Builders in the record's field order Kind, X, Y, Range; Del always uses Y = 0.
inline TChangeRec Add(int x, int y, int range) { return {ckAdd, x, y, range}; }
inline TChangeRec Del(int x, int range) { return {ckDelete, x, 0, range}; }
inline TChangeRec Mdf(int x, int y, int range) { return {ckModify, x, y, range}; }

// names is indexed by r.Kind, so it depends on ckAdd, ckDelete and ckModify being 0, 1 and 2 in
// that order.
inline void PrintTo(const TChangeRec& r, std::ostream* os)
{
    static const char* const names[] = {"Add", "Del", "Mdf"};
    *os << names[r.Kind] << "{X=" << r.X << ",Y=" << r.Y << ",Range=" << r.Range << "}";
}

// Copies the change list out so whole lists can be compared with one EXPECT_EQ.
inline std::vector<TChangeRec> Records(const TDiff& diff)
{
    std::vector<TChangeRec> out;
    for (int i = 0; i < diff.ChangeCount(); ++i)
        out.push_back(diff.Changes(i));
    return out;
}
