// One difference record: a run of added, deleted or modified lines.
#pragma once

#include <cstdint>

#include "diff/TChangeKind.h"

struct TChangeRec {
    // Kind of the run.
    TChangeKind Kind = ckAdd;
    // 0-based index into sequence 1: for ckAdd the position before which the lines are
    // inserted; for ckDelete and ckModify the first line of sequence 1 concerned.
    std::int32_t X = 0;
    // 0-based index into sequence 2 of the first line concerned; 0 for ckDelete.
    std::int32_t Y = 0;
    // Number of lines in the run, at least 1. A ckModify run pairs sequence-1 lines
    // X..X+Range-1 one for one with sequence-2 lines Y..Y+Range-1.
    std::int32_t Range = 0;

    friend bool operator==(const TChangeRec&, const TChangeRec&) = default;
};
