// quarvel-cli diff [FILE...] [-r INDEX[:INDEX]] [-U N] [--color=WHEN]: unified differences
// between the working files and their latest check-in, a check-in and the working files,
// or two check-ins. Exit status as GNU diff: 0 no differences, 1 differences, 2 trouble.
#include "cli/TCliApp.h"

#include "diff/TUnifiedDiff.h"
#include "platform/TDateTime.h"
#include "platform/WorkingFile.h"
#include "repository/TProjectState.h"
#include "repository/TProjects.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <set>

namespace {

// One side of a comparison: its text (none: the file is not there) and its header name.
struct TSide {
    // Left empty when the side has no file; the header then shows /dev/null, and the empty side
    // compares unequal even to an empty file's text.
    std::optional<std::string> Text;
    std::string Name;
};

} // namespace

int TCliApp::UnifiedDiff(const Args& a)
{
    // Trouble ends with exit code 2, as GNU diff does, and Fail's own return value is dropped.
    auto trouble = [&](const std::string& message) {
        Fail(message);
        return 2;
    };
    TUnifiedDiff::TOptions options;
    std::string colour = "auto", range;
    Args names;
    for (size_t i = 0; i < a.size(); ++i) {
        const std::string& x = a[i];
        if (x == "-r" || x == "-U") {
            if (i + 1 >= a.size())
                return Usage(x + " needs a value");
            if (x == "-r") {
                range = a[++i];
            } else {
                char* end = nullptr;
                // strtol must consume the whole value: "3x", "" and "-1" are refused, as is
                // anything above 100000.
                const long n = std::strtol(a[++i].c_str(), &end, 10);
                if (a[i].empty() || *end || n < 0 || n > 100000)
                    return Usage("-U takes a number of context lines");
                options.Context = static_cast<int>(n);
            }
        } else if (x.rfind("--color=", 0) == 0) {
            // The value is taken from position 8, the length of "--color=".
            colour = x.substr(8);
            if (colour != "auto" && colour != "always" && colour != "never")
                return Usage("--color takes auto, always or never");
        } else if (x == "--color") {
            colour = "always";
        } else if (!x.empty() && x[0] == '-') {
            // Any other argument beginning with '-' is refused, so a file name given here cannot
            // begin with '-'.
            return Usage("unknown option " + x);
        } else {
            names.push_back(x);
        }
    }
    // With auto, colour is used only when Out is the process's std::cout and standard output is a
    // terminal, so piped output gets none.
    options.Colour = colour == "always" || (colour == "auto" && &Out == &std::cout && ::isatty(STDOUT_FILENO));

    TProject* project = CurrentProject();
    // Failures here exit with 2, not 1, keeping the diff exit codes.
    if (!project)
        return 2;
    if (!project->HistoryLoaded())
        project->LoadHistory();
    // -r A: check-in A against the working files; -r A:B: check-in A against check-in B.
    int32_t from = -1, to = -1;
    if (!range.empty()) {
        // With no colon, substr(0, npos) is the whole range, so "3" sets only from, while "3:1"
        // sets from using 3 and to using 1.
        const size_t colon = range.find(':');
        if ((from = HistoryPosition(project, range.substr(0, colon))) < 0)
            return 2;
        if (colon != std::string::npos && (to = HistoryPosition(project, range.substr(colon + 1))) < 0)
            return 2;
    }

    std::set<int32_t> ids;
    for (const auto& n : names) {
        const int32_t id = HistoryFileId(project, n);
        if (id < 0)
            return 2;
        ids.insert(id);
    }
    // With no FILE named, the held files are compared unless two check-ins are given, plus every
    // file recorded at the check-ins given, so files removed since then still show.
    if (names.empty()) {
        for (int i = 0; i < project->FileCount(); ++i)
            if (to < 0)
                ids.insert(project->Files(i)->Id);
        for (int32_t p : {from, to})
            if (p >= 0)
                for (const auto& f : TProjectState::FilesAt(*project, p))
                    ids.insert(f.FileId);
    }

    // A file with no version at that position gives an absent side headed /dev/null; the text flag
    // is ignored, and binary content is caught by its NUL bytes below.
    auto version = [&](int32_t id, int32_t position, const std::string& path) {
        TSide side;
        bool isText = true;
        side.Text = TProjectState::VersionAt(*project, id, position, isText);
        side.Name = side.Text ? path + "\t" + TProjectState::CheckInCaption(*project, position) : "/dev/null";
        return side;
    };
    // A held file's working path, else the path of its newest recorded entry, else an empty
    // string.
    auto pathOf = [&](int32_t id) {
        if (const TpjFile* f = project->FindFile(id))
            return f->FileName;
        const int32_t at = TProjectState::LatestEntryAt(*project, id, project->HistoryCount() - 1);
        return at < 0 ? std::string() : project->Histories(at)->Record(project->Histories(at)->IndexOfFile(id)).FileName;
    };

    bool differ = false, failed = false;
    std::string out;
    for (int32_t id : ids) {
        const std::string path = pathOf(id);
        const TpjFile* file = project->FindFile(id);
        TSide before, after;
        // Two check-ins: both sides come from history and no working file is read.
        if (to >= 0) {
            before = version(id, from, path);
            after = version(id, to, path);
        } else {
            if (from >= 0) {
                before = version(id, from, path);
            } else if (file && file->State != fsNew) {
                // The latest check-in: the stored copy.
                const int32_t at = TProjectState::LatestEntryAt(*project, id, project->HistoryCount() - 1);
                if (at >= 0)
                    before = version(id, at, path);
                else
                    before.Name = "/dev/null";
            } else {
                // A file added but never checked in, or one the project no longer holds, has no
                // stored side.
                before.Name = "/dev/null";
            }
            std::string content;
            platform::TFileStamp stamp;
            // A file in the deleted state, or one the project does not hold, has no working side.
            if (file && file->State != fsDelete) {
                // A working file that cannot be read (gone, a pipe, a folder) is trouble, told
                // by name; the other files are still compared.
                const platform::TWorkingResult read = platform::ReadWorkingFile(path, content, stamp);
                if (read != platform::TWorkingResult::Done) {
                    Fail(path + ": " + platform::WorkingResultText(read));
                    failed = true;
                    continue;
                }
                after.Text = std::move(content);
                // The header time is the file's modification time, ModifiedNs cut down to whole
                // seconds.
                after.Name = path + "\t" + platform::FormatDateTime(platform::UnixToDateTime(stamp.ModifiedNs / 1000000000));
            } else {
                after.Name = "/dev/null";
            }
        }
        // Equal sides, including both absent, print nothing and do not count as a difference.
        if (before.Text == after.Text)
            continue;
        differ = true;
        const std::string b = before.Text.value_or(""), c = after.Text.value_or("");
        // A NUL byte in either side marks the pair as binary, and one line is printed instead of
        // hunks.
        if (b.find('\0') != std::string::npos || c.find('\0') != std::string::npos) {
            out += "Binary files " + (before.Text ? path : "/dev/null") + " and " + (after.Text ? path : "/dev/null") +
                   " differ\n";
            continue;
        }
        std::string hunks;
        TUnifiedDiff::Hunks(b, c, options, hunks);
        out += TUnifiedDiff::Header(before.Name, after.Name, options.Colour) + hunks;
    }
    // All output is gathered in one string and written once, after every file has been compared.
    Out << out;
    Out.flush();
    if (!Out)
        return trouble("cannot write to standard output");
    // Trouble with any file outranks differences: the code is 2, else 1 when any file differed,
    // else 0.
    return failed ? 2 : differ ? 1 : 0;
}
