// One comparison of two texts for a comparison window, made on a worker thread: the lines
// indexed, compared under the options and aligned into rows. The window keeps the job alive
// (shared) until the result is taken; Cancel makes a running job stop at its next step.
#pragma once

#include "diff/CompareOptions.h"
#include "diff/DiffRows.h"
#include "diff/TLineIndex.h"

#include <atomic>
#include <exception>
#include <memory>
#include <string>
#include <vector>

struct TComparisonJob {
    // Input.
    std::shared_ptr<const std::string> Text1, Text2;
    // Lines already indexed by an earlier job over the same texts, or null.
    std::shared_ptr<const TLineIndex> Lines1, Lines2;
    TCompareOptions Options;
    std::atomic<bool> Cancel{false};

    // Output.
    std::vector<TDiffRow> Rows;
    bool Cancelled = false;
    std::exception_ptr Error;

    // Indexes, compares and aligns; never throws (an error is kept in Error).
    void Run();
};
