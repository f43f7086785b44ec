/*
 * Holds both texts, their line indexes and the aligned rows, plus intraline marks computed on
 * demand. SetTexts replaces texts and indexes and clears the rows. SetRows recomputes the counts
 * and each side's highest line number, and drops the mark cache. Rows can also be built one at a
 * time through BeginRows, AddRow and Finish.
 */
#include "ui/diffview/TDiffDocument.h"

#include <algorithm>

namespace {

// Marks are kept for at most this many rows; beyond, the cache starts again.
constexpr std::size_t kMarksCacheRows = 4096;

} // namespace

TDiffDocument::TDiffDocument()
{
    // Starts with two empty texts, so Text, Line and LineCount have indexes to read before any
    // real texts arrive.
    SetTexts(std::make_shared<const std::string>(), std::make_shared<const std::string>());
}

void TDiffDocument::SetTexts(std::shared_ptr<const std::string> before, std::shared_ptr<const std::string> after)
{
    auto l1 = std::make_shared<const TLineIndex>(*before);
    auto l2 = std::make_shared<const TLineIndex>(*after);
    SetTexts(std::move(before), std::move(after), std::move(l1), std::move(l2));
}

void TDiffDocument::SetTexts(std::shared_ptr<const std::string> before, std::shared_ptr<const std::string> after,
                             std::shared_ptr<const TLineIndex> beforeLines,
                             std::shared_ptr<const TLineIndex> afterLines)
{
    Texts[0] = std::move(before);
    Texts[1] = std::move(after);
    Lines[0] = std::move(beforeLines);
    Lines[1] = std::move(afterLines);
    SetRows({});
}

void TDiffDocument::SetRows(std::vector<TDiffRow> rows)
{
    Rows = std::move(rows);
    FCounts = CountRows(Rows);
    FMaxLineNo[0] = FMaxLineNo[1] = 0;
    for (const TDiffRow& r : Rows) {
        // The largest line number on each side; RowOfLine rejects any number above it without
        // searching.
        FMaxLineNo[0] = std::max<int>(FMaxLineNo[0], r.Left);
        FMaxLineNo[1] = std::max<int>(FMaxLineNo[1], r.Right);
    }
    MarksCache.clear();
}

void TDiffDocument::BeginRows()
{
    for (int s = 0; s < 2; ++s) {
        Building[s].clear();
        BuildingLines[s] = 0;
    }
    Rows.clear();
}

void TDiffDocument::AddRow(std::string_view leftText, std::string_view rightText, TDiffRowKind kind, bool leftLine,
                           bool rightLine)
{
    TDiffRow row{0, 0, kind};
    if (leftLine) {
        Building[0].append(leftText).push_back('\n');
        // Lines are numbered from 1 on each side; a side without a line keeps 0, which marks a
        // filler.
        row.Left = ++BuildingLines[0];
    }
    if (rightLine) {
        Building[1].append(rightText).push_back('\n');
        row.Right = ++BuildingLines[1];
    }
    Rows.push_back(row);
}

void TDiffDocument::Finish()
{
    // The rows are moved out first, because SetTexts calls SetRows({}), which would clear them.
    std::vector<TDiffRow> rows = std::move(Rows);
    SetTexts(std::make_shared<const std::string>(std::move(Building[0])),
             std::make_shared<const std::string>(std::move(Building[1])));
    Building[0].clear();
    Building[1].clear();
    SetRows(std::move(rows));
}

TDiffDocument::TSideKind TDiffDocument::SideKindOf(TDiffRowKind kind, int side)
{
    switch (kind) {
    case TDiffRowKind::Same: return skSame;
    case TDiffRowKind::Changed: return skChanged;
    case TDiffRowKind::Added: return side == 0 ? skFiller : skOwn;
    case TDiffRowKind::Deleted: return side == 0 ? skOwn : skFiller;
    }
    return skSame;
}

int TDiffDocument::RowOfLine(int side, int lineNo) const
{
    if (lineNo <= 0 || lineNo > FMaxLineNo[side])
        return -1;
    // Rows carry the lines of a side in increasing order: search by halves.
    int lo = 0, hi = RowCount() - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int n = LineNo(side, mid);
        // A filler carries 0 and cannot be compared, so the search looks right for the next
        // carried line within [mid, hi]; if there is none, the upper part is dropped. For example,
        // with left numbers 1,0,0,2,3 and lineNo 2, row 2 is a filler and the search steps to row
        // 3, which is returned.
        if (n == 0) {
            // A filler: step to the nearest row below that carries a line.
            int k = mid;
            while (k <= hi && LineNo(side, k) == 0)
                ++k;
            if (k > hi) {
                hi = mid - 1;
                continue;
            }
            const int kn = LineNo(side, k);
            if (kn == lineNo)
                return k;
            if (kn < lineNo)
                lo = k + 1;
            else
                hi = mid - 1;
        } else if (n == lineNo) {
            return mid;
        } else if (n < lineNo) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return -1;
}

const TIntralineMarks& TDiffDocument::Marks(int row) const
{
    const auto found = MarksCache.find(row);
    if (found != MarksCache.end())
        return found->second;
    // Once 4096 rows are cached, the whole map is dropped, and references returned earlier no
    // longer refer to live entries.
    if (MarksCache.size() >= kMarksCacheRows)
        MarksCache.clear();
    TIntralineMarks marks;
    // Only changed rows get marks; every other row caches an empty set.
    if (Row(row).Kind == TDiffRowKind::Changed)
        marks = IntralineDiff(RowLine(0, row), RowLine(1, row));
    return MarksCache.emplace(row, std::move(marks)).first->second;
}
