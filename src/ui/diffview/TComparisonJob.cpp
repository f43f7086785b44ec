/*
 * Builds line indexes only when none were passed in, then compares with a step callback that
 * throws on Cancel. It stores the rows, the cancel flag or the caught exception.
 */
#include "ui/diffview/TComparisonJob.h"

#include "diff/TDiff.h"

void TComparisonJob::Run()
{
    try {
        if (!Lines1)
            Lines1 = std::make_shared<const TLineIndex>(*Text1);
        if (!Lines2)
            Lines2 = std::make_shared<const TLineIndex>(*Text2);
        TDiff diff;
        diff.OnStep = [this] {
            if (Cancel.load(std::memory_order_relaxed))
                throw TComparisonCancelled{};
        };
        const bool ok = CompareTextLines(diff, *Text1, *Lines1, *Text2, *Lines2, Options, &Cancel);
        diff.OnStep = nullptr;
        // Checked again after the compare, because a cancel set after the last step would
        // otherwise still produce rows.
        if (Cancel.load())
            throw TComparisonCancelled{};
        Rows = AlignRows(diff.ChangeList(), ok, static_cast<std::int32_t>(Lines1->size()),
                         static_cast<std::int32_t>(Lines2->size()));
    } catch (const TComparisonCancelled&) {
        Cancelled = true;
    } catch (...) {
        Error = std::current_exception();
    }
}
