#include "repository/TTextRebuild.h"

#include "diff/TDiffClass.h"
#include "diff/TLineIndex.h"
#include "diff/TextLines.h"

namespace {

// The line end a text's lines are written back with, and whether its last line has one.
struct TLineEnds {
    bool CrLf;
    bool Final;
};

TLineEnds LineEndsOf(std::string_view text)
{
    const size_t lf = text.find('\n');
    return {lf != std::string_view::npos && lf > 0 && text[lf - 1] == '\r',
            !text.empty() && (text.back() == '\n' || text.back() == '\r')};
}

} // namespace

bool TTextRebuild::StepGives(std::string_view text, std::string_view report, std::string_view expected)
{
    const TLineEnds ends = LineEndsOf(text);
    const std::string_view lineEnd = ends.CrLf ? "\r\n" : "\n";
    const std::vector<std::string_view> reportLines = SplitTextLineViews(report);
    // Compares the lines as they come, each followed by its line end but the last one only
    // when the text had a final line end (known once the next line comes or all are done).
    size_t at = 0;
    bool same = true, pendingEnd = false;
    auto take = [&](std::string_view line) {
        if (pendingEnd) {
            same = expected.substr(at, lineEnd.size()) == lineEnd;
            at += lineEnd.size();
        }
        same = same && expected.substr(at, line.size()) == line;
        at += line.size();
        pendingEnd = true;
        return same;
    };
    auto finish = [&] {
        if (same && pendingEnd && ends.Final) {
            same = expected.substr(at, lineEnd.size()) == lineEnd;
            at += lineEnd.size();
        }
        return same && at == expected.size();
    };
    // A report in the order reports are made is followed over the text in place; any other
    // is applied to a list of the lines, as a rebuild would.
    if (TDiffClass::ForEachRestoredLine(TLineIndex(text), reportLines, take))
        return finish();
    std::vector<std::string_view> lines = SplitTextLineViews(text);
    TDiffClass::ApplyReport(lines, reportLines);
    for (std::string_view line : lines)
        if (!take(line))
            return false;
    return finish();
}

void TTextRebuild::SetContent(std::string content)
{
    FStore.clear();
    FStore.push_back(std::move(content));
    FText = &FStore.back();
    FLinesValid = false;
    FKeptBytes = 0;
}

void TTextRebuild::Compact()
{
    Join();
    std::string text = std::move(FJoined);
    FJoined.clear();
    FStore.clear();
    FStore.push_back(std::move(text));
    FText = &FStore.back();
    // The lines were ones that the written text splits back into (ApplyReport keeps them
    // valid only then).
    FLines = SplitTextLineViews(*FText);
    FTextBytes = FText->size();
    FKeptBytes = 0;
}

void TTextRebuild::Join()
{
    const char* lineEnd = FCrLf ? "\r\n" : "\n";
    size_t size = 0;
    for (std::string_view line : FLines)
        size += line.size() + 2;
    FJoined.clear();
    FJoined.reserve(size);
    for (size_t i = 0; i < FLines.size(); ++i) {
        FJoined += FLines[i];
        if (i + 1 < FLines.size() || FFinalLineEnd)
            FJoined += lineEnd;
    }
    FText = &FJoined;
}

void TTextRebuild::ApplyReport(std::string report)
{
    if (!FLinesValid) {
        if (FText == &FJoined) {
            // The views must outlive the next Join, which reuses FJoined.
            FKeptBytes += FJoined.size();
            FStore.push_back(std::move(FJoined));
            FJoined.clear();
            FText = &FStore.back();
        }
        const std::string& text = *FText;
        FLines = SplitTextLineViews(text);
        FTextBytes = text.size();
        const TLineEnds ends = LineEndsOf(text);
        FCrLf = ends.CrLf;
        FFinalLineEnd = ends.Final;
        FLinesValid = true;
    }
    FText = nullptr;
    FKeptBytes += report.size();
    FStore.push_back(std::move(report));
    try {
        TDiffClass::ApplyReport(FLines, SplitTextLineViews(FStore.back()));
    } catch (...) {
        FLinesValid = false;
        FStore.push_back(std::string());
        FText = &FStore.back();
        throw;
    }
    // Would the written text split into these very lines and line ends? An empty last
    // line without a final line end, a lost final line end, or a CR LF text left without
    // any line end would not: then the text is written now and split afresh next time.
    const bool hasLineEnd = FLines.size() >= 2 || (FLines.size() == 1 && FFinalLineEnd);
    const bool sameLines = FLines.empty() ? !FFinalLineEnd : (!FLines.back().empty() || FFinalLineEnd);
    if (!sameLines || (!hasLineEnd && FCrLf)) {
        Join();
        FLinesValid = false;
        return;
    }
    if (FKeptBytes > 2 * FTextBytes + (256u << 10))
        Compact();
}

const std::string& TTextRebuild::Content()
{
    if (!FText)
        Join();
    return *FText;
}
