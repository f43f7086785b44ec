// Labels: names for the state of a project right after a check-in ("v1.2"). Kept in a
// file of their own in the project folder, "Labels.txt", beside the history file, whose
// format they leave alone; a project without the file has no labels.
//
// The file is text: the line "Quarvel labels 1", then one line per label,
//   <position>TAB<date of the check-in>TAB<name>
// position counting the check-ins from the oldest (0), the date as a decimal TDateTime with
// '.' as separator. A label whose check-in at that position has another date (the history
// was replaced) names no check-in any more. Lines that cannot be read are skipped.
#pragma once

#include "platform/TDateTime.h"

#include <cstdint>
#include <string>
#include <vector>

class TProject;

class TLabels {
public:
    struct TLabel {
        std::string Name;
        int32_t Position = -1; // the check-in it names, or -1 when it names none any more
        int32_t Recorded = -1; // the position as the file records it
        TDateTime Date = 0;    // the date of that check-in, as recorded
    };

    static constexpr const char* FileName = "Labels.txt";
    static constexpr const char* Header = "Quarvel labels 1";
    static std::string PathOf(const TProject& project);

    // The labels of the project in the order they were made.
    static std::vector<TLabel> Read(const TProject& project);
    // The labels naming check-in `position`.
    static std::vector<std::string> NamesAt(const std::vector<TLabel>& labels, int32_t position);
    // The label of that name (compared exactly), or null.
    static const TLabel* Find(const std::vector<TLabel>& labels, const std::string& name);

    // A name is 1 to 200 bytes, without control characters and without blanks at its ends.
    static bool ValidName(const std::string& name);

    enum class TResult { Done, BadName, Taken, NoCheckIn, NotFound, ProjectGone };
    // Names check-in `position` (under the repository lock, on the repository as it is on
    // disk then); the file is written whole, through a temporary file.
    static TResult Add(TProject& project, const std::string& name, int32_t position);
    static TResult Remove(TProject& project, const std::string& name);
    static std::string ResultText(TResult result, const std::string& name);

    // The file's text for these labels (what Add and Remove write).
    static std::string Format(const std::vector<TLabel>& labels);
    // The labels of a file's text, checked against the project's check-ins.
    static std::vector<TLabel> Parse(const TProject& project, const std::string& text);

private:
    static void Write(TProject& project, const std::vector<TLabel>& labels);
};
