#include "repository/TTextRebuild.h"

#include "diff/TDiffClass.h"
#include "diff/TextLines.h"

void TTextRebuild::SetContent(std::string content)
{
    FStore.clear();
    FStore.push_back(std::move(content));
    FText = &FStore.back();
    FLinesValid = false;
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
            FStore.push_back(std::move(FJoined));
            FJoined.clear();
            FText = &FStore.back();
        }
        const std::string& text = *FText;
        FLines = SplitTextLineViews(text);
        size_t lf = text.find('\n');
        FCrLf = lf != std::string::npos && lf > 0 && text[lf - 1] == '\r';
        FFinalLineEnd = !text.empty() && (text.back() == '\n' || text.back() == '\r');
        FLinesValid = true;
    }
    FText = nullptr;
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
    }
}

const std::string& TTextRebuild::Content()
{
    if (!FText)
        Join();
    return *FText;
}
