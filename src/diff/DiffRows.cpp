/*
 * Turns a list of change records into the rows of a side-by-side view. Two cursors walk through
 * the records in order: c1 over the before lines and c2 over the after lines. Lines lying between
 * records are paired as Same. CountRows then tallies every row that is not Same.
 */
#include "diff/DiffRows.h"

#include <algorithm>
#include <stdexcept>

std::vector<TDiffRow> AlignRows(const std::vector<TChangeRec>& records, bool compared, std::int32_t n1,
                                std::int32_t n2)
{
    std::vector<TChangeRec> fallback;
    const std::vector<TChangeRec>* recs = &records;
    if (!compared && (n1 > 0 || n2 > 0)) {
        const std::int32_t m = std::min(n1, n2);
        if (m > 0)
            fallback.push_back(TChangeRec{ckModify, 0, 0, m});
        if (n1 > m)
            fallback.push_back(TChangeRec{ckDelete, m, 0, n1 - m});
        if (n2 > m)
            fallback.push_back(TChangeRec{ckAdd, n1, m, n2 - m});
        recs = &fallback;
    }
    // Every before line yields exactly one row and every added line one more, so n1 plus the ckAdd
    // ranges is the final row count.
    std::size_t count = static_cast<std::size_t>(n1);
    for (const TChangeRec& r : *recs)
        if (r.Kind == ckAdd)
            count += static_cast<std::size_t>(r.Range);
    std::vector<TDiffRow> rows;
    rows.reserve(count);

    // The bounds test runs in 64 bits so that X + Range cannot wrap around the int32 range before
    // it is tested.
    auto check = [&](std::int64_t i, std::int32_t n) {
        if (i < 0 || i >= n)
            throw std::out_of_range("difference record outside the texts");
    };
    std::int32_t c1 = 0;
    std::int32_t c2 = 0;
    auto same = [&] {
        check(c1, n1);
        check(c2, n2);
        rows.push_back({c1 + 1, c2 + 1, TDiffRowKind::Same});
        ++c1;
        ++c2;
    };
    for (const TChangeRec& r : *recs) {
        if (r.Range < 0)
            throw std::out_of_range("difference record outside the texts");
        // Unchanged lines up to the record's start are paired as Same; if the after text runs out
        // first, check throws.
        while (c1 < r.X)
            same();
        switch (r.Kind) {
        case ckAdd:
            // Added rows number the after lines from cursor c2; afterwards c1 is set to r.X and c2
            // to the record's end.
            for (std::int64_t j = c2; j < std::int64_t{c2} + r.Range; ++j) {
                check(j, n2);
                rows.push_back({0, static_cast<std::int32_t>(j + 1), TDiffRowKind::Added});
            }
            c1 = r.X;
            c2 = r.Y + r.Range;
            break;
        case ckDelete:
            // Example: with n1 = 3 and n2 = 2, a delete at X = 1 gives rows {1,1,Same},
            // {2,0,Deleted} and {3,2,Same}.
            for (std::int64_t i = r.X; i < std::int64_t{r.X} + r.Range; ++i) {
                check(i, n1);
                rows.push_back({static_cast<std::int32_t>(i + 1), 0, TDiffRowKind::Deleted});
            }
            c1 = r.X + r.Range;
            break;
        case ckModify:
            for (std::int32_t i = 0; i < r.Range; ++i) {
                check(std::int64_t{r.X} + i, n1);
                check(std::int64_t{c2} + i, n2);
                rows.push_back({r.X + i + 1, c2 + i + 1, TDiffRowKind::Changed});
            }
            c1 = r.X + r.Range;
            c2 = r.Y + r.Range;
            break;
        }
    }
    while (c1 < n1)
        same();
    // After a sound comparison both cursors end together; an after line left over is shown
    // as added rather than dropped.
    for (; c2 < n2; ++c2)
        rows.push_back({0, c2 + 1, TDiffRowKind::Added});
    return rows;
}

TDiffRowCounts CountRows(const std::vector<TDiffRow>& rows)
{
    TDiffRowCounts c;
    for (const TDiffRow& r : rows) {
        switch (r.Kind) {
        case TDiffRowKind::Added: ++c.Added; break;
        case TDiffRowKind::Deleted: ++c.Deleted; break;
        case TDiffRowKind::Changed: ++c.Changed; break;
        case TDiffRowKind::Same: break;
        }
    }
    return c;
}
