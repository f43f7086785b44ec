#include "repository/TTextRebuild.h"

#include "diff/DiffReport.h"
#include "diff/TextLines.h"

void TTextRebuild::SetContent(std::string content)
{
    FContent = std::move(content);
    FContentValid = true;
    FLinesValid = false;
}

void TTextRebuild::Join()
{
    const char* lineEnd = FCrLf ? "\r\n" : "\n";
    size_t size = 0;
    for (const std::string& line : FLines)
        size += line.size() + 2;
    FContent.clear();
    FContent.reserve(size);
    for (size_t i = 0; i < FLines.size(); ++i) {
        FContent += FLines[i];
        if (i + 1 < FLines.size() || FFinalLineEnd)
            FContent += lineEnd;
    }
    FContentValid = true;
}

void TTextRebuild::ApplyReport(const std::string& report)
{
    if (!FLinesValid) {
        FLines = SplitTextLines(FContent);
        size_t lf = FContent.find('\n');
        FCrLf = lf != std::string::npos && lf > 0 && FContent[lf - 1] == '\r';
        FFinalLineEnd = !FContent.empty() && (FContent.back() == '\n' || FContent.back() == '\r');
        FLinesValid = true;
    }
    FContentValid = false;
    try {
        RestoreFromReport(FLines, report);
    } catch (...) {
        FLinesValid = false;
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
    }
}

const std::string& TTextRebuild::Content()
{
    if (!FContentValid)
        Join();
    return FContent;
}
