// Rebuilds earlier versions of a text by applying difference reports to it, newest first.
// One step turns the text into lines, applies the report and writes the lines back with
// the line end of the text it started from (LF when it has none), ending with a line end
// exactly when that text did. Between consecutive reports the lines are kept instead of
// being written and split again, whenever splitting the written text would give back the
// same lines and line ends, so a long walk costs one split and one join, not one per step.
// The lines are views into the starting text and into the reports, so a step moves small
// views rather than strings. The reports are kept until they hold much more than the text
// itself; then the text is written once and the lines point into it instead, so a long walk
// holds a few texts' worth of reports, not every report it passed.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

class TTextRebuild {
public:
    // Starts over from a whole content (a stored copy or backup).
    void SetContent(std::string content);
    // One step back. Report errors (EConvertError, EStringListError) propagate; the text
    // is then undefined.
    void ApplyReport(std::string report);
    // The text after the steps so far.
    const std::string& Content();

    // Whether one step back from text by report gives exactly expected: what SetContent,
    // ApplyReport and Content give, compared as it is produced instead of written out, so
    // that neither text is copied. Report errors propagate as in ApplyReport.
    static bool StepGives(std::string_view text, std::string_view report, std::string_view expected);

private:
    std::deque<std::string> FStore;      // the texts the line views point into
    std::string FJoined;                 // the lines written back
    const std::string* FText = nullptr;  // the current whole text, when there is one
    std::vector<std::string_view> FLines;
    bool FLinesValid = false;
    bool FCrLf = false;
    bool FFinalLineEnd = false;
    size_t FKeptBytes = 0; // in FStore besides the text the lines were last split from
    size_t FTextBytes = 0; // the size of that text

    void Join();
    // With valid lines: writes them into one text that the lines point into and drops the
    // texts and reports they pointed into before.
    void Compact();
};
