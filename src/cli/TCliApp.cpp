/*
 * Runs the quarvel-cli commands against a repository. Run reads the global options, picks a
 * handler by command name from a fixed table, creates the prompter and the repository for the
 * program folder or --home, loads the catalogue and hands the remaining arguments to the handler.
 * Each handler checks its own arguments, mostly works on the current project, writes results to
 * Out and messages to Err. Exit codes: 0 on success, 1 for a failure told through Fail, 2 for a
 * usage error told through Usage; an exception thrown by a handler becomes a failure.
 */
#include "cli/TCliApp.h"

#include "cli/TRepositoryVerifier.h"
#include "diff/DiffReport.h"
#include "platform/FileHelpers.h"
#include "platform/ProgramFolder.h"
#include "platform/TDateTime.h"
#include "repository/TFolderTreeText.h"
#include "repository/TProjects.h"
#include "repository/TRepositoryStatus.h"
#include "repository/TStatCache.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <unordered_set>

#include <unistd.h>

namespace {

// Used by MakeFolder before any folder of a path is added; ProjectNameText is used by New.
const char* const FolderNameText = "A folder name cannot contain a backslash, a tab or a line break.";
const char* const ProjectNameText = "A project name cannot contain a tab or a line break.";

const char* StateName(TpjFileState s)
{
    switch (s) {
    case fsNew: return "New";
    case fsOut: return "Out";
    case fsDelete: return "Delete";
    case fsIn: return "In";
    }
    // Reached only for a value that matches none of the four states.
    return "?";
}

// Comment lines joined by one blank, line breaks inside a line made blanks, trimmed.
std::string JoinedComment(const std::vector<std::string>& lines)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i)
            text += ' ';
        text += lines[i];
    }
    // Blanks replace tabs and line breaks only after joining, so the trim below removes them at
    // the ends too: lines " fix\r" and "" join to " fix\r ", become " fix  " and come out as
    // "fix".
    for (char& c : text)
        if (c == '\r' || c == '\n' || c == '\t')
            c = ' ';
    size_t b = text.find_first_not_of(' ');
    // Empty or all blanks gives an empty text; CheckIn rejects a comment on exactly that.
    if (b == std::string::npos)
        return {};
    return text.substr(b, text.find_last_not_of(' ') - b + 1);
}

std::string ActionWord(const std::string& action)
{
    // The first six characters of the recorded action, trailing blanks dropped: "ab    more" gives
    // "ab".
    std::string w = action.substr(0, 6);
    while (!w.empty() && w.back() == ' ')
        w.pop_back();
    return w;
}

} // namespace

TCliApp::TCliApp(std::ostream& out, std::ostream& err, std::istream& in) : Out(out), Err(err), In(in) {}

TCliApp::~TCliApp() = default;

const char* TCliApp::UsageText()
{
    // Printed to Err after every usage error and to Out for --help.
    return "usage: quarvel-cli [--home DIR] [--yes | --no] COMMAND [ARGUMENTS]\n"
           "commands:\n"
           "  projects                          list the projects (* marks the current one)\n"
           "  new NAME                          add a project and open it\n"
           "  open NAME                         open a project\n"
           "  delete NAME                       delete a project (asks)\n"
           "  add [--folder PATH] FILE...       add files to the current project\n"
           "  add -r [--folder PATH] DIR...     add every file below the folders, sub-folders\n"
           "                                    becoming virtual folders\n"
           "  mkdir PATH                        add a virtual folder (src\\lib makes both)\n"
           "  status                            the files of the current project\n"
           "  checkout FILE... | --all          check out\n"
           "  checkin [-m LINE]... [--keep] FILE... | --all\n"
           "                                    check in (comment from standard input without -m)\n"
           "  undo FILE... | --all              undo check-out (asks)\n"
           "  remove FILE...                    remove files at the next check-in\n"
           "  log [--grep TEXT] [-v] [FILE...]  check-ins, newest first (1 is the newest); -v: their files\n"
           "  show INDEX                        one check-in\n"
           "  cat INDEX FILE (--before | --after) [-o OUT]\n"
           "                                    a version of a file\n"
           "  diff [FILE...] [-r INDEX[:INDEX]] [-U N] [--color=auto|always|never]\n"
           "                                    unified differences: working files against their latest\n"
           "                                    check-in, or check-in INDEX, or two check-ins; exit 1\n"
           "                                    when they differ\n"
           "  diff --report FILE                the stored report from the stored copy to the working file\n"
           "  annotate FILE [INDEX]             each line with the check-in that last changed it\n"
           "  restore FILE INDEX [--new]        the version of check-in INDEX becomes the working file\n"
           "                                    (--new: a file that left the project comes back as new)\n"
           "  label NAME [INDEX]                name a check-in (the newest without INDEX)\n"
           "  label --delete NAME               remove a label\n"
           "  labels                            the labels of the current project\n"
           "  export (--at INDEX | --label NAME | --date \"dd mmm yyyy hh:nn:ss\") [--working-paths] DIR\n"
           "                                    the project as it was, into an empty folder\n"
           "  export-git PROJECT [--working-paths]\n"
           "                                    the whole history as a git fast-import stream\n"
           "  verify                            check the whole repository\n"
           "  relocate OLD NEW                  the files in folder OLD are now in folder NEW\n";
}

int TCliApp::Usage(const std::string& message)
{
    // With an empty message only the usage text is printed.
    if (!message.empty())
        Err << "quarvel-cli: " << message << "\n";
    Err << UsageText();
    return 2;
}

int TCliApp::Fail(const std::string& message)
{
    // Returns 1 so a handler can end with return Fail(...).
    Err << "quarvel-cli: " << TCliPrompter::TerminalText(message) << "\n";
    return 1;
}

std::string TCliApp::AbsolutePath(const std::string& path)
{
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path, ec);
    // When the path cannot be made absolute it is used as given. lexically_normal removes "." and
    // ".." without looking at the disk: with working folder /w, "x/./y/../z" gives "/w/x/z". Links
    // are not followed, and files are looked up by this exact text.
    return (ec ? std::filesystem::path(path) : p).lexically_normal().string();
}

int TCliApp::Run(const std::vector<std::string>& args)
{
    std::string home;
    TCliPrompter::Answer answer = TCliPrompter::Answer::Ask;
    size_t i = 0;
    // Global options come before the command; the first word not starting with "-" is the command
    // and everything after it belongs to that command. A later --yes or --no overrides an earlier
    // one.
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--home") {
            if (i + 1 >= args.size())
                return Usage("--home needs a folder");
            home = args[++i];
        } else if (a == "--yes") {
            answer = TCliPrompter::Answer::Yes;
        } else if (a == "--no") {
            answer = TCliPrompter::Answer::No;
        } else if (a == "--help" || a == "-h") {
            Out << UsageText();
            return 0;
        } else if (a == "--version") {
            Out << "quarvel-cli " QV_VERSION "\n";
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            return Usage("unknown option " + a);
        } else {
            break;
        }
    }
    if (i >= args.size())
        return Usage("no command");
    const std::string command = args[i];
    const Args rest(args.begin() + static_cast<long>(i) + 1, args.end());

    using Handler = int (TCliApp::*)(const Args&);
    // Built once on the first call; a command name must match a key exactly.
    static const std::map<std::string, Handler> commands = {
        {"projects", &TCliApp::Projects}, {"new", &TCliApp::New},          {"open", &TCliApp::Open},
        {"delete", &TCliApp::Delete},     {"add", &TCliApp::Add},          {"mkdir", &TCliApp::MakeFolder},
        {"status", &TCliApp::Status},     {"checkout", &TCliApp::CheckOut}, {"checkin", &TCliApp::CheckIn},
        {"undo", &TCliApp::Undo},         {"remove", &TCliApp::Remove},    {"log", &TCliApp::Log},
        {"show", &TCliApp::Show},         {"cat", &TCliApp::Cat},          {"diff", &TCliApp::Diff},
        {"verify", &TCliApp::Verify},     {"relocate", &TCliApp::Relocate},
        {"annotate", &TCliApp::Annotate}, {"restore", &TCliApp::Restore},  {"label", &TCliApp::Label},
        {"labels", &TCliApp::Labels},     {"export", &TCliApp::Export},    {"export-git", &TCliApp::ExportGit},
    };
    auto found = commands.find(command);
    if (found == commands.end())
        return Usage("unknown command " + command);

    // --home is made absolute and given a trailing slash; without it the folder of the running
    // program is used.
    const std::string folder = home.empty() ? platform::ProgramFolder() : platform::WithTrailingSlash(AbsolutePath(home));
    if (!platform::DirectoryExists(folder))
        return Fail("the program folder does not exist: " + folder);
    // The prompter is created first because the repository keeps its pointer; both are members, so
    // they live until the TCliApp is destroyed.
    Prompter = std::make_unique<TCliPrompter>(answer, Err);
    try {
        Repo = std::make_unique<TProjects>(folder, Prompter.get());
        Repo->LoadCatalogue();
        // Calls the chosen member handler on this object with the arguments after the command.
        return (this->*found->second)(rest);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

TProject* TCliApp::CurrentProject()
{
    TProject* p = Repo->Current();
    // The failure is already printed here; callers only have to return 1 on null.
    if (!p)
        Fail("there is no open project: use 'open NAME' first");
    return p;
}

// Appends to ids. On the first path the project does not hold it prints a failure and returns
// false, leaving ids holding the files named before it; callers then return 1 without acting.
bool TCliApp::CollectIds(TProject* project, const Args& names, bool all, std::vector<int32_t>& ids)
{
    if (all) {
        for (int i = 0; i < project->FileCount(); ++i)
            ids.push_back(project->Files(i)->Id);
        return true;
    }
    for (const auto& n : names) {
        const std::string path = AbsolutePath(n);
        TpjFile* f = project->FindFileByPath(path);
        if (!f) {
            Fail("project [" + project->Name + "] does not hold " + path);
            return false;
        }
        ids.push_back(f->Id);
    }
    return true;
}

int TCliApp::HistoryPosition(TProject* project, const std::string& index)
{
    char* end = nullptr;
    long n = std::strtol(index.c_str(), &end, 10);
    // Rejects an empty text, trailing characters such as "2x", zero, negatives and indexes past
    // the newest check-in.
    if (index.empty() || *end != '\0' || n < 1 || n > project->HistoryCount()) {
        Fail("no check-in with index " + index + " (1 to " + std::to_string(project->HistoryCount()) + ")");
        return -1;
    }
    // Index 1 is the newest check-in, stored last: with 5 check-ins "1" gives position 4 and "5"
    // gives position 0.
    return project->HistoryCount() - static_cast<int>(n);
}

int TCliApp::Projects(const Args& a)
{
    if (!a.empty())
        return Usage("projects takes no arguments");
    for (int i = 0; i < Repo->Count(); ++i) {
        TProject* p = Repo->Projects(i);
        // Tab-separated columns: position from 1, name, identifier, file count, last check-in time
        // or "--- ---" when there is none, and "*" on the current project.
        Out << (i + 1) << '\t' << p->Name << '\t' << p->Id << '\t' << p->FileCount() << '\t'
            << (p->LastCheckIn > 0 ? platform::FormatDateTime(p->LastCheckIn) : std::string("--- ---"))
            << '\t' << (i == Repo->CurrentIndex ? "*" : "") << '\n';
    }
    return 0;
}

int TCliApp::New(const Args& a)
{
    if (a.size() != 1 || a[0].empty())
        return Usage("new takes one project name");
    if (Repo->IndexOf(a[0]) >= 0)
        return Fail("a project named [" + Repo->Projects(Repo->IndexOf(a[0]))->Name + "] already exists");
    if (a[0].find_first_of("\t\r\n") != std::string::npos)
        return Fail(ProjectNameText);
    // AddProject and OpenProject are separate steps, so the second failing leaves the project
    // added but not open.
    if (!Repo->AddProject(a[0]))
        return Fail("the project [" + a[0] + "] could not be added (its folder could not be made)");
    if (!Repo->OpenProject(a[0]))
        return Fail("the project [" + a[0] + "] was added but could not be opened");
    return 0;
}

int TCliApp::Open(const Args& a)
{
    if (a.size() != 1)
        return Usage("open takes one project name");
    if (Repo->IndexOf(a[0]) < 0)
        return Fail("there is no project named [" + a[0] + "]");
    if (!Repo->OpenProject(a[0]))
        return Fail("the project [" + a[0] + "] was not opened: files changed outside Quarvel were not restored");
    return 0;
}

int TCliApp::Delete(const Args& a)
{
    if (a.size() != 1)
        return Usage("delete takes one project name");
    int index = Repo->IndexOf(a[0]);
    if (index < 0)
        return Fail("there is no project named [" + a[0] + "]");
    const std::string name = Repo->Projects(index)->Name;
    // The last argument is the answer used by default; --yes or --no given to Run may answer
    // without asking.
    if (!Prompter->AskYesNo("Warning",
                            "Are you sure to delete project [" + name + "] ?\r\r"
                            "Notice: delete project will not delete the project files from your hard disk.",
                            TPromptIcon::Question, false))
        return Fail("the project [" + name + "] was not deleted");
    if (!Repo->DeleteProject(name))
        return Fail("the project [" + name + "] could not be deleted (its folder could not be removed)");
    return 0;
}

// Options may appear anywhere among the files; a later --folder replaces an earlier one. With -r
// the whole job goes to AddTree, including the check for missing names.
int TCliApp::Add(const Args& a)
{
    std::string folder;
    Args files;
    bool recursive = false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == "--folder") {
            if (i + 1 >= a.size())
                return Usage("--folder needs a folder path");
            folder = a[++i];
        } else if (a[i] == "-r") {
            recursive = true;
        } else {
            files.push_back(a[i]);
        }
    }
    if (recursive)
        return AddTree(folder, files);
    if (files.empty())
        return Usage("add needs at least one file");
    std::string folderPath;
    TProject* project = ProjectWithFolder(folder, folderPath);
    // No message here: a null project means ProjectWithFolder has ended the command.
    if (!project)
        return 1;

    // Paths compare exactly: two that differ only in letter case are two files.
    std::vector<std::string> paths;
    std::unordered_set<std::string> named;
    paths.reserve(files.size());
    named.reserve(files.size());
    // Every file is checked before any is added, so one missing, already-held or repeated name
    // adds none of them.
    for (const auto& f : files) {
        const std::string path = AbsolutePath(f);
        if (!platform::FileExists(path))
            return Fail("no such file: " + path);
        if (const TpjFile* held = Repo->FindFileOfPath(path))
            return Fail("File: " + path + "\r\rAlready in project: " + held->Owner->Name + ".");
        if (!named.insert(path).second)
            return Fail("the file is named twice: " + path);
        paths.push_back(path);
    }
    int added = project->AddFiles(paths, folderPath);
    // A partial result still fails the command; the files that were added stay added.
    if (added != static_cast<int>(paths.size()))
        return Fail(std::to_string(paths.size() - static_cast<size_t>(added)) + " of the files could not be added");
    return 0;
}

int TCliApp::MakeFolder(const Args& a)
{
    if (a.size() != 1)
        return Usage("mkdir takes one folder path");
    TProject* project = CurrentProject();
    if (!project)
        return 1;
    const auto parts = TFolderTreeText::SplitPath(a[0]);
    if (parts.empty())
        return Usage("mkdir needs a folder name");
    // Each missing folder of the path is added on the repository as it is on disk now.
    const std::string top = project->Folders.empty() ? project->Name : TFolderTreeText::NameOf(project->Folders[0]);
    std::string parent = top + "\\";
    bool made = false;
    // Every part is checked before any folder is added, so a bad name anywhere adds nothing.
    for (const auto& part : parts)
        if (part.find_first_of("\t\r\n") != std::string::npos)
            return Fail(FolderNameText);
    // For "src\lib" under top T with neither present: src is added below "T\", parent becomes
    // "T\src\", then lib is added below it. If src already exists, parent becomes its path from
    // the tree and only lib is added.
    for (const auto& part : parts) {
        const int line = TFolderTreeText::FindPath(project->Folders, parent + part);
        if (line < 0) {
            if (!project->AddFolder(parent, part))
                return Fail("the folder " + parent + part + " could not be added");
            made = true;
            parent += part + "\\";
        } else {
            parent = TFolderTreeText::PathOf(project->Folders, line);
        }
    }
    // Nothing added means every part of the path already existed.
    if (!made)
        return Fail("The folder already exists.");
    return 0;
}

int TCliApp::Status(const Args& a)
{
    if (!a.empty())
        return Usage("status takes no arguments");
    TProject* project = CurrentProject();
    if (!project)
        return 1;
    // Checked-out files known unchanged since they were last compared are not read.
    TStatCache cache(Repo->ProgramFolder() + TStatCache::FileName);
    cache.Load();
    std::vector<int32_t> ids;
    for (int i = 0; i < project->FileCount(); ++i) {
        TpjFile* f = project->Files(i);
        ids.push_back(f->Id);
        const TFileStatus status = TRepositoryStatus::Of(*f, &cache);
        Out << StateName(f->State) << '\t' << TRepositoryStatus::ChangeText(status) << '\t' << f->Folder << '\t'
            << f->FileName << '\n';
    }
    // Saved with the identifiers of every file listed, under the project's identifier.
    cache.Save(project->Id, std::move(ids));
    return 0;
}

// Returns 0 with project and ids filled, 2 for a usage error, or 1 when there is no current
// project or a named file is not in it.
int TCliApp::FilesOrAll(const Args& a, const char* command, TProject*& project, std::vector<int32_t>& ids,
                        bool& all)
{
    all = false;
    Args names;
    for (const auto& x : a) {
        if (x == "--all")
            all = true;
        else
            names.push_back(x);
    }
    // True when --all and file names are both given or both missing: "--all a.txt" gives true ==
    // true, no arguments give false == false.
    if (all == !names.empty())
        return Usage(std::string(command) + " takes files or --all");
    project = CurrentProject();
    if (!project)
        return 1;
    return CollectIds(project, names, all, ids) ? 0 : 1;
}

int TCliApp::CheckOut(const Args& a)
{
    TProject* project = nullptr;
    std::vector<int32_t> ids;
    bool all = false;
    if (int rc = FilesOrAll(a, "checkout", project, ids, all))
        return rc;
    // A false result leaves nothing checked out; the message gives the reason.
    if (!project->CheckOut(ids))
        return Fail("nothing was checked out: files changed outside Quarvel were not restored");
    // Only files named one by one must end up checked out; with --all, files left in another state
    // are no error.
    if (!all) {
        for (int32_t id : ids) {
            TpjFile* f = project->FindFile(id);
            if (f && f->State != fsOut)
                return Fail(f->FileName + " is not checked out (its state is " + StateName(f->State) + ")");
        }
    }
    return 0;
}

int TCliApp::CheckIn(const Args& a)
{
    std::vector<std::string> remark;
    bool gotRemark = false, keep = false, all = false;
    Args names;
    // Each -m adds one comment line; any -m means standard input is not read.
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == "-m") {
            if (i + 1 >= a.size())
                return Usage("-m needs a comment line");
            remark.push_back(a[++i]);
            gotRemark = true;
        } else if (a[i] == "--keep") {
            keep = true;
        } else if (a[i] == "--all") {
            all = true;
        } else {
            names.push_back(a[i]);
        }
    }
    if (all == !names.empty())
        return Usage("checkin takes files or --all");
    TProject* project = CurrentProject();
    if (!project)
        return 1;
    std::vector<int32_t> ids;
    if (!CollectIds(project, names, all, ids))
        return 1;
    if (!gotRemark) {
        std::string line;
        // Reads standard input to its end; a trailing carriage return is dropped so that lines
        // ending in CR LF give the same comment.
        while (std::getline(In, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            remark.push_back(line);
        }
        // Trailing empty lines are dropped; empty lines inside the comment stay.
        while (!remark.empty() && remark.back().empty())
            remark.pop_back();
    }
    // A comment of blanks, tabs or line breaks only counts as no comment.
    if (JoinedComment(remark).empty())
        return Fail("a check-in needs a comment (-m LINE, or lines on standard input)");
    if (!project->CheckIn(ids, remark, keep))
        return Fail("nothing was checked in: files changed outside Quarvel were not restored");
    return 0;
}

int TCliApp::Undo(const Args& a)
{
    TProject* project = nullptr;
    std::vector<int32_t> ids;
    bool all = false;
    if (int rc = FilesOrAll(a, "undo", project, ids, all))
        return rc;
    // The question depends on whether the whole project or named files are restored; the answer
    // decides for all of them at once.
    const std::string question = all ? "Are you sure to restore this project? \rAll changes will be lost if you do so."
                                     : "Are you sure to restore the changed file? \rAll changes will be lost if you do so.";
    if (!Prompter->AskYesNo("Warning", question, TPromptIcon::Question, false))
        return Fail("nothing was restored");
    project->UndoCheckOut(ids);
    // Success is judged afterwards by the file states: any file still checked out is reported,
    // naming the first such file.
    for (int32_t id : ids) {
        TpjFile* f = project->FindFile(id);
        if (f && f->State == fsOut)
            return Fail(f->FileName + " could not be restored");
    }
    return 0;
}

int TCliApp::Remove(const Args& a)
{
    if (a.empty())
        return Usage("remove needs at least one file");
    TProject* project = CurrentProject();
    if (!project)
        return 1;
    std::vector<int32_t> ids;
    if (!CollectIds(project, a, false, ids))
        return 1;
    // All files are checked before any is marked, so one checked-out file stops the command with
    // nothing marked.
    for (int32_t id : ids) {
        TpjFile* f = project->FindFile(id);
        if (f && f->State == fsOut)
            return Fail(f->FileName + " is checked out: check it in or undo the check-out first");
    }
    // Files before the one that fails stay marked; the message names the failing file by its
    // identifier.
    for (int32_t id : ids)
        if (!project->DeleteFile(id))
            return Fail("file " + std::to_string(id) + " is already marked for removal");
    return 0;
}

int TCliApp::Log(const Args& args)
{
    std::string grep;
    bool verbose = false;
    Args a;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--grep") {
            if (i + 1 >= args.size())
                return Usage("--grep needs a text");
            grep = args[++i];
        } else if (args[i] == "-v") {
            verbose = true;
        } else {
            a.push_back(args[i]);
        }
    }
    TProject* project = CurrentProject();
    if (!project)
        return 1;
    // The history is loaded on first use; show and cat do the same.
    if (!project->HistoryLoaded())
        project->LoadHistory();
    // A file is matched by its identifier while the project holds it, else by the working
    // paths that the check-ins recorded.
    std::vector<int32_t> ids;
    std::vector<std::string> gone;
    for (const auto& n : a) {
        const std::string path = AbsolutePath(n);
        // A file the project still holds is matched by identifier, so check-ins from before a
        // relocation still count.
        if (TpjFile* f = project->FindFileByPath(path)) {
            ids.push_back(f->Id);
            continue;
        }
        bool seen = false;
        // A file the project no longer holds must appear in some check-in, else the command fails
        // before printing anything.
        for (int h = 0; h < project->HistoryCount() && !seen; ++h)
            for (int32_t k = 0; k < project->Histories(h)->Count(); ++k)
                if (project->Histories(h)->FileNameAt(k) == path)
                    seen = true;
        if (!seen)
            return Fail("project [" + project->Name + "] has no history of " + path);
        gone.push_back(path);
    }
    // Newest first, numbered the way HistoryPosition reads them back: with 5 check-ins, position 4
    // prints as 1.
    for (int h = project->HistoryCount() - 1; h >= 0; --h) {
        TpjHistory* history = project->Histories(h);
        // Without file names every check-in is shown; with them, a check-in is shown when any of
        // its entries matches a named identifier or recorded path.
        bool shown = a.empty();
        for (int32_t k = 0; k < history->Count(); ++k) {
            for (int32_t id : ids)
                shown = shown || history->FileIdAt(k) == id;
            for (const auto& g : gone)
                shown = shown || history->FileNameAt(k) == g;
        }
        // --grep matches a letter-case-exact piece of one comment line; text split across two
        // lines is not found.
        if (shown && !grep.empty()) {
            // The text anywhere in the comment, any line.
            bool found = false;
            for (const auto& line : history->Remark)
                found = found || line.find(grep) != std::string::npos;
            shown = found;
        }
        if (shown)
            Out << (project->HistoryCount() - h) << '\t' << platform::FormatDateTime(history->Date) << '\t'
                << JoinedComment(history->Remark) << '\n';
        if (shown && verbose)
            for (int32_t k = 0; k < history->Count(); ++k)
                Out << '\t' << ActionWord(history->ActionWord(k)) << '\t' << history->FileNameAt(k) << '\n';
    }
    return 0;
}

int TCliApp::Show(const Args& a)
{
    if (a.size() != 1)
        return Usage("show takes one check-in index");
    TProject* project = CurrentProject();
    if (!project)
        return 1;
    if (!project->HistoryLoaded())
        project->LoadHistory();
    int pos = HistoryPosition(project, a[0]);
    if (pos < 0)
        return 1;
    TpjHistory* history = project->Histories(pos);
    // Each comment line gets its own Comment line instead of being joined as log does.
    Out << "Date\t" << platform::FormatDateTime(history->Date) << '\n';
    for (const auto& line : history->Remark)
        Out << "Comment\t" << line << '\n';
    for (int32_t k = 0; k < history->Count(); ++k)
        Out << ActionWord(history->ActionWord(k)) << '\t' << history->FileNameAt(k) << '\n';
    return 0;
}

int TCliApp::Cat(const Args& a)
{
    std::string output;
    int which = 0; // 1 before, 2 after
    Args pos;
    for (size_t i = 0; i < a.size(); ++i) {
        // Giving one of the flags twice, or both, sets -1 and is a usage error: "--before
        // --before" goes 1 then -1.
        if (a[i] == "--before")
            which = which ? -1 : 1;
        else if (a[i] == "--after")
            which = which ? -1 : 2;
        else if (a[i] == "-o") {
            if (i + 1 >= a.size())
                return Usage("-o needs a file");
            output = a[++i];
        } else
            pos.push_back(a[i]);
    }
    if (pos.size() != 2 || which <= 0)
        return Usage("cat takes INDEX FILE and one of --before or --after");
    TProject* project = CurrentProject();
    if (!project)
        return 1;
    if (!project->HistoryLoaded())
        project->LoadHistory();
    int h = HistoryPosition(project, pos[0]);
    if (h < 0)
        return 1;
    TpjHistory* history = project->Histories(h);
    const std::string path = AbsolutePath(pos[1]);
    int32_t entry = -1;
    // The first entry of the check-in with exactly this path is used.
    for (int32_t k = 0; k < history->Count() && entry < 0; ++k)
        if (history->FileNameAt(k) == path)
            entry = k;
    if (entry < 0)
        return Fail("check-in " + pos[0] + " does not touch " + path);
    bool isText = true;
    std::optional<std::string> content = project->GetVersion(history, history->FileIdAt(entry), which == 1, isText);
    if (!content)
        return Fail(path + " has no version " + (which == 1 ? "before" : "after") + " check-in " + pos[0]);
    // Written as raw bytes with nothing added, so binary versions come out unchanged.
    if (output.empty()) {
        Out.write(content->data(), static_cast<std::streamsize>(content->size()));
        Out.flush();
        return Out ? 0 : Fail("cannot write to standard output");
    }
    // An existing output file is truncated; the stream state is checked only after close, so write
    // and close errors both fail the command.
    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    file.write(content->data(), static_cast<std::streamsize>(content->size()));
    file.close();
    if (!file)
        return Fail("cannot write " + output);
    return 0;
}

int TCliApp::Diff(const Args& args)
{
    bool wantReport = false;
    Args a;
    for (const auto& x : args) {
        if (x == "--report")
            wantReport = true;
        else
            a.push_back(x);
    }
    // No --report means args holds no --report either, so the unfiltered list is the same.
    if (!wantReport)
        return UnifiedDiff(args);
    if (a.size() != 1)
        return Usage("diff --report takes one file");
    TProject* project = CurrentProject();
    if (!project)
        return 1;
    std::vector<int32_t> ids;
    if (!CollectIds(project, a, false, ids))
        return 1;
    // CollectIds succeeded with one name, so ids holds exactly one identifier of a file the
    // project holds.
    TpjFile* f = project->FindFile(ids[0]);
    std::string report;
    MakeDiffReport(f->StoredPath(), f->FileName, report);
    Out << report;
    return 0;
}

int TCliApp::Verify(const Args& a)
{
    if (!a.empty())
        return Usage("verify takes no arguments");
    // On a terminal, a progress line on standard error, redrawn at most ten times a second
    // and erased before anything else is written.
    const bool showProgress = &Err == &std::cerr && ::isatty(STDERR_FILENO);
    bool progressShown = false;
    // Starting a second back lets the first progress call draw at once.
    auto lastDrawn = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    auto eraseProgress = [&] {
        if (progressShown)
            Err << "\r\033[K" << std::flush;
        progressShown = false;
    };
    TRepositoryVerifier::TProgressSink progress;
    if (showProgress)
        progress = [&](const std::string& project, int done, int total) {
            const auto now = std::chrono::steady_clock::now();
            // Calls within 100 ms of the last drawing are dropped, so at most ten drawings a
            // second.
            if (now - lastDrawn < std::chrono::milliseconds(100))
                return;
            lastDrawn = now;
            Err << "\rverify: project [" << project << "]: " << done << " of " << total << " versions\033[K"
                << std::flush;
            progressShown = true;
        };
    TVerifyCounts c = TRepositoryVerifier::Verify(
        *Repo,
        [&](const std::string& problem) {
            // The progress line is erased before each problem, since both may show on the same
            // terminal.
            eraseProgress();
            Out << problem << '\n';
        },
        progress);
    eraseProgress();
    Out << c.Projects << " projects, " << c.Files << " files, " << c.CheckIns << " check-ins, " << c.Versions
        << " versions rebuilt, " << c.Proved << " proved, " << c.Problems << " problems\n";
    // Any problem found makes verify exit with 1, after the summary line.
    return c.Problems ? 1 : 0;
}
