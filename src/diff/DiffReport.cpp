#include "diff/DiffReport.h"

#include "diff/TDiffClass.h"
#include "diff/TReportLines.h"
#include "diff/TextLines.h"
#include "platform/FileHelpers.h"

bool MakeDiffReport(const std::string& fileName1, const std::string& fileName2,
                    std::string& reportText)
{
    const std::string before = platform::ReadWholeFile(fileName1);
    const std::string after = platform::ReadWholeFile(fileName2);
    reportText = MakeDiffReportFromText(before, after);
    return true;
}

std::string MakeDiffReportFromText(std::string_view before, std::string_view after)
{
    // The lines stay views into the two texts: no copy of the text is made.
    const std::vector<std::string_view> lines1 = SplitTextLineViews(before);
    const std::vector<std::string_view> lines2 = SplitTextLineViews(after);
    TDiff diff;
    TDiffClass::Compare(diff, lines1, lines2);
    std::string report;
    TReportLines::ForEach(diff, lines1, lines2, [&](std::string_view line) {
        report += line;
        report += "\r\n";
    });
    return report;
}

void RestoreFromReport(std::vector<std::string>& lines, const std::string& reportText)
{
    TDiffClass::ApplyReport(lines, SplitTextLines(reportText));
}
