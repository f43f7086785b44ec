// Walks the records of a comparison and produces the lines of the difference report, so that
// the list form (TDiffClass::BuildReport) and the text form (MakeDiffReportFromText) are one.
#pragma once

#include <string>
#include <string_view>

#include "diff/TDiff.h"

class TReportLines {
public:
    // Calls emit(line) for every report line, in record order and, inside a record, in
    // increasing line order. lines1 and lines2 are indexable by int and give the texts of
    // the before and the after lines.
    template <typename TLines1, typename TLines2, typename TEmit>
    static void ForEach(const TDiff& diff, const TLines1& lines1, const TLines2& lines2,
                        TEmit&& emit)
    {
        std::string line;
        for (const TChangeRec& r : diff.ChangeList()) {
            for (std::int32_t i = 0; i < r.Range; ++i) {
                switch (r.Kind) {
                case ckAdd:
                    Format(line, "Add,", r.Y + i, lines2[r.Y + i]);
                    break;
                case ckDelete:
                    Format(line, "Del,", r.X + i, lines1[r.X + i]);
                    break;
                case ckModify:
                    Format(line, "Mdf,", r.X + i, lines1[r.X + i]);
                    break;
                }
                emit(std::string_view(line));
            }
        }
    }

private:
    static void Format(std::string& out, std::string_view keyword, std::int32_t index,
                       std::string_view text)
    {
        out.assign(keyword);
        out += std::to_string(index);
        out += ',';
        out += text;
    }
};
