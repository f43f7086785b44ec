// What a comparison window shows: the two texts as they were given (their bytes are what
// Save writes), their lines, and the aligned rows of their comparison: one row store that
// both sides, the guide bar and the detail lines paint from.
#pragma once

#include "diff/DiffRows.h"
#include "diff/IntralineDiff.h"
#include "diff/TLineIndex.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TDiffDocument {
public:
    // How a row looks on one side.
    enum TSideKind : std::uint8_t {
        skSame = 0,    // line equal on both sides
        skOwn = 1,     // line present only on this side
        skFiller = 2,  // no line here: it exists only on the other side
        skChanged = 3, // line changed
    };

    TDiffDocument();

    // The texts (side 0 before, side 1 after); each is indexed into lines.
    void SetTexts(std::shared_ptr<const std::string> before, std::shared_ptr<const std::string> after);
    // The same with lines indexed elsewhere (over the same texts).
    void SetTexts(std::shared_ptr<const std::string> before, std::shared_ptr<const std::string> after,
                  std::shared_ptr<const TLineIndex> beforeLines, std::shared_ptr<const TLineIndex> afterLines);
    void SetRows(std::vector<TDiffRow> rows);

    // Building row by row: the line texts are appended to the sides' texts (each with an LF)
    // and Finish indexes them. A line number 0 marks a side without a line.
    void BeginRows();
    void AddRow(std::string_view leftText, std::string_view rightText, TDiffRowKind kind, bool leftLine,
                bool rightLine);
    void Finish();

    const std::string& Text(int side) const { return *Texts[side]; }
    std::shared_ptr<const std::string> SharedText(int side) const { return Texts[side]; }
    std::shared_ptr<const TLineIndex> SharedLines(int side) const { return Lines[side]; }
    int LineCount(int side) const { return static_cast<int>(Lines[side]->size()); }
    // Line n (1-based) of a side, without its line end.
    std::string_view Line(int side, int lineNo) const { return (*Lines[side])[static_cast<std::size_t>(lineNo - 1)]; }

    int RowCount() const { return static_cast<int>(Rows.size()); }
    const TDiffRow& Row(int row) const { return Rows[static_cast<std::size_t>(row)]; }
    const std::vector<TDiffRow>& AllRows() const { return Rows; }
    const TDiffRowCounts& Counts() const { return FCounts; }
    // The line number a row carries on a side, 0 for none.
    int LineNo(int side, int row) const { return side == 0 ? Row(row).Left : Row(row).Right; }
    // The line a row shows on a side (empty for a filler).
    std::string_view RowLine(int side, int row) const
    {
        const int n = LineNo(side, row);
        return n > 0 ? Line(side, n) : std::string_view();
    }
    TSideKind SideKind(int side, int row) const { return SideKindOf(Row(row).Kind, side); }
    static TSideKind SideKindOf(TDiffRowKind kind, int side);
    bool IsDiffRow(int row) const { return Row(row).Kind != TDiffRowKind::Same; }
    int MaxLineNo(int side) const { return FMaxLineNo[side]; }
    // The first row that carries line lineNo of a side, -1 for none.
    int RowOfLine(int side, int lineNo) const;

    // The bytes of each side of a changed row that the other side lacks (cached).
    const TIntralineMarks& Marks(int row) const;

private:
    std::shared_ptr<const std::string> Texts[2];
    std::shared_ptr<const TLineIndex> Lines[2];
    std::vector<TDiffRow> Rows;
    TDiffRowCounts FCounts;
    int FMaxLineNo[2] = {0, 0};
    // While building row by row.
    std::string Building[2];
    int BuildingLines[2] = {0, 0};
    mutable std::unordered_map<int, TIntralineMarks> MarksCache;
};
