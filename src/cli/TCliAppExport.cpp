// quarvel-cli export (--at INDEX | --label NAME | --date "dd mmm yyyy hh:nn:ss")
// [--working-paths] DIR, and export-git PROJECT [--working-paths].
#include "cli/TCliApp.h"

#include "platform/TDateTime.h"
#include "repository/TGitExport.h"
#include "repository/TLabels.h"
#include "repository/TProjectExport.h"
#include "repository/TProjectState.h"
#include "repository/TProjects.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <ostream>

namespace {

// A time in the shared date format, "07 Mar 2024 14:05:09"; month names in English, any
// letter case.
std::optional<TDateTime> ParseSharedDate(const std::string& text)
{
    // Lower-case month abbreviations in calendar order, so a month's index plus one is its number.
    static const char* const months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                         "jul", "aug", "sep", "oct", "nov", "dec"};
    int day = 0, year = 0, hour = 0, minute = 0, second = 0, used = 0;
    char month[4] = {};
    // Exactly six fields must convert, and %n (not counted in the return value) records how many
    // characters were consumed, so trailing text makes the parse fail; the widths cap the day at
    // two digits and the year at four.
    if (std::sscanf(text.c_str(), "%2d %3s %4d %2d:%2d:%2d%n", &day, month, &year, &hour, &minute, &second, &used) !=
            6 ||
        static_cast<size_t>(used) != text.size())
        return std::nullopt;
    // The month is lowered so "Mar", "MAR" and "mar" all match; the buffer holds at most three
    // letters plus its terminator.
    for (char& c : month)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (int m = 0; m < 12; ++m)
        if (std::strcmp(month, months[m]) == 0) {
            // Ranges are checked only after a month name matched. Example: "07 Mar 2024 14:05:09"
            // matches index 2 and encodes year 2024, month 3, day 7, 14:05:09.
            if (day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59 || year < 1900)
                return std::nullopt;
            return platform::EncodeDateTime(year, m + 1, day, hour, minute, second);
        }
    return std::nullopt;
}

} // namespace

int TCliApp::Export(const Args& a)
{
    std::optional<std::string> at, label, date;
    auto layout = TProjectExport::TLayout::VirtualFolders;
    Args pos;
    for (size_t i = 0; i < a.size(); ++i) {
        // Each of --at, --label and --date fills its own optional; given twice, the later value
        // wins.
        std::optional<std::string>* target = a[i] == "--at" ? &at : a[i] == "--label" ? &label : a[i] == "--date" ? &date : nullptr;
        if (target) {
            // A value flag given as the last argument has nothing to take.
            if (i + 1 >= a.size())
                return Usage(a[i] + " needs a value");
            *target = a[++i];
        } else if (a[i] == "--working-paths") {
            layout = TProjectExport::TLayout::WorkingPaths;
        } else {
            pos.push_back(a[i]);
        }
    }
    // Each has_value() adds 0 or 1, so exactly one selector must be given: "--at 2 --label v1 DIR"
    // sums to 2 and is a usage error, as is a second positional argument.
    if (pos.size() != 1 || (at.has_value() + label.has_value() + date.has_value()) != 1)
        return Usage("export takes one of --at INDEX, --label NAME or --date \"dd mmm yyyy hh:nn:ss\", and DIR");
    TProject* project = CurrentProject();
    if (!project)
        return 1;
    if (!project->HistoryLoaded())
        project->LoadHistory();
    // Each branch below either sets position to a history position or returns.
    int32_t position = -1;
    if (at) {
        if ((position = HistoryPosition(project, *at)) < 0)
            return 1;
    } else if (label) {
        const auto labels = TLabels::Read(*project);
        const TLabels::TLabel* l = TLabels::Find(labels, *label);
        if (!l)
            return Fail("there is no label [" + *label + "]");
        // A label whose Position is negative names a check-in the history no longer holds.
        if ((position = l->Position) < 0)
            return Fail("the check-in of label [" + *label + "] is no longer in the history");
    } else {
        const std::optional<TDateTime> when = ParseSharedDate(*date);
        if (!when)
            return Usage("--date takes a time as \"dd mmm yyyy hh:nn:ss\", for example \"07 Mar 2024 14:05:09\"");
        // A check-in made within the second named counts as made at it.
        if ((position = TProjectState::PositionAtDate(*project, *when + 0.999 / 86400.0)) < 0)
            return Fail("project [" + project->Name + "] has no check-in at or before " + *date);
    }
    const TProjectExport::TResult result = TProjectExport::Export(*project, position, AbsolutePath(pos[0]), layout);
    // Each problem from the export goes on its own line of standard error, and any one of them
    // makes the exit code 1.
    for (const std::string& problem : result.Problems)
        Err << "quarvel-cli: " << problem << '\n';
    return result.Problems.empty() ? 0 : 1;
}

int TCliApp::ExportGit(const Args& a)
{
    auto layout = TProjectExport::TLayout::VirtualFolders;
    Args pos;
    for (const auto& x : a) {
        if (x == "--working-paths")
            layout = TProjectExport::TLayout::WorkingPaths;
        else
            pos.push_back(x);
    }
    if (pos.size() != 1)
        return Usage("export-git takes one project name (and optionally --working-paths)");
    // The project is named by the argument rather than taken as the current one, so export-git
    // does not call CurrentProject.
    const int32_t index = Repo->IndexOf(pos[0]);
    if (index < 0)
        return Fail("there is no project named [" + pos[0] + "]");
    TGitExport::Write(*Repo->Projects(index), Out, layout);
    Out.flush();
    // Out is checked after flushing, so a write error on standard output becomes a failure rather
    // than a silent success.
    return Out ? 0 : Fail("cannot write to standard output");
}
