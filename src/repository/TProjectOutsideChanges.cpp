// Detection and repair of working files changed outside the program.
//
// The repair replaces working files with their stored copies, so nothing is repaired unless
// the user asks for it: the question's default answer is No. A project whose files are
// (nearly) all missing, because its folder was moved or is not mounted, gets one summary
// instead of a list of every file, with the choice to restore them, to skip, or to give the
// folder the files are in now. Files that the user is checking out and edited by hand are
// kept as they are or restored, as the user chooses.
#include "repository/TProject.h"

#include "platform/EFileError.h"
#include "platform/FileCopy.h"
#include "platform/FileHelpers.h"
#include "platform/StatMany.h"
#include "platform/TPrompter.h"
#include "platform/WorkingFile.h"
#include "repository/TProjects.h"
#include "repository/TRepoLock.h"
#include "repository/TStatCache.h"
#include "repository/WorkingFolders.h"

#include <cerrno>
#include <functional>
#include <set>

using namespace platform;

namespace {

// From this many files on, a project of which more than half are missing gets the summary.
constexpr int32_t kManyFiles = 10;
// Missing paths named in the summary.
constexpr size_t kSummaryPaths = 3;

enum class TChange { None, Missing, Content };

// Missing, whatever the state; or, checked in or marked for deletion, different from the
// stored copy. With a cache, a file whose identity is unchanged since it was last found
// equal is not read.
TChange ChangeOf(const TpjFile& file, TStatCache* cache = nullptr, const TPathStat* workingStat = nullptr)
{
    const bool compared = file.State == fsIn || file.State == fsDelete;
    if (cache && compared) {
        bool missing = false;
        const bool same =
            cache->SameContent(file.Owner->Id, file.Id, file.FileName, file.StoredPath(), &missing, workingStat);
        return missing ? TChange::Missing : same ? TChange::None : TChange::Content;
    }
    if (workingStat ? !(workingStat->Found && S_ISREG(workingStat->St.st_mode)) : !FileExists(file.FileName))
        return TChange::Missing;
    if (!compared)
        return TChange::None;
    return SameFileContent(file.FileName, file.StoredPath()) ? TChange::None : TChange::Content;
}

bool ChangedOutside(const TpjFile& file)
{
    return ChangeOf(file) != TChange::None;
}

struct TFound {
    std::vector<const TpjFile*> Changed; // in file order
    std::vector<const TpjFile*> Missing; // the changed files that are missing
};

// The changed files of the project, leaving out the identifiers in skip.
TFound Detect(const TProject& project, const std::set<int32_t>& skip)
{
    const int32_t count = project.FileCount();
    TStatCache cache(project.Owner->ProgramFolder() + TStatCache::FileName);
    cache.Load();
    TFound found;
    std::vector<int32_t> ids;
    ids.reserve(static_cast<size_t>(count));
    // Every working file's status first, several at a time; each is taken before anything
    // of that file is read.
    const std::vector<TPathStat> stats = StatMany(static_cast<size_t>(count), [&](size_t i) -> const std::string& {
        return project.Files(static_cast<int32_t>(i))->FileName;
    });
    for (int32_t i = 0; i < count; ++i) {
        const TpjFile* file = project.Files(i);
        ids.push_back(file->Id);
        const TChange change =
            skip.count(file->Id) ? TChange::None : ChangeOf(*file, &cache, &stats[static_cast<size_t>(i)]);
        if (change != TChange::None)
            found.Changed.push_back(file);
        if (change == TChange::Missing)
            found.Missing.push_back(file);
        project.Progress(count, count);
    }
    project.Progress(count, count);
    cache.Save(project.Id, std::move(ids));
    return found;
}

// All files gone (the project's folder moved or not mounted), or most of many.
bool MostlyMissing(size_t missing, int32_t fileCount)
{
    const size_t count = static_cast<size_t>(fileCount);
    return fileCount >= 2 && (missing == count || (fileCount >= kManyFiles && missing * 2 > count));
}

std::vector<std::string> PathsOf(const std::vector<const TpjFile*>& files)
{
    std::vector<std::string> paths;
    for (const TpjFile* file : files)
        paths.push_back(file->FileName);
    return paths;
}

std::string RepairQuestion(const TProject& project, const TFound& found)
{
    std::string list;
    for (const TpjFile* file : found.Changed)
        list += "\r" + file->FileName;
    return "Files in project [" + project.Name + "] has been changed outside of " + "Quarvel" +
           ", " + "\r" +
           "Repairing replaces each file below with its stored copy; changes made to them are "
           "lost." +
           "\r" + "Do you want to repair them now?" + "\r" + "\r" + "Changed files:" + list;
}

// Restore can bring every changed file back and loses nothing: all are missing and each
// one's folder is there.
bool RestoreLosesNothing(const TFound& found)
{
    if (found.Missing.size() != found.Changed.size())
        return false;
    for (const TpjFile* file : found.Missing)
        if (!DirectoryExists(ExtractFilePath(file->FileName)))
            return false;
    return true;
}

std::string MissingSummary(const TProject& project, const TFound& found, const std::string& folder)
{
    const size_t missing = found.Missing.size();
    std::string text = std::to_string(missing) + " files of project " + project.Name +
                       " are missing, first: " + found.Missing.front()->FileName;
    for (size_t i = 1; i < missing && i < kSummaryPaths; ++i)
        text += "\r" + found.Missing[i]->FileName;
    if (missing > kSummaryPaths)
        text += "\r(" + std::to_string(missing - kSummaryPaths) + " more)";
    text += "\r";
    if (!DirectoryExists(folder))
        text += "\rThe folder " + folder + " does not exist (moved, renamed or not mounted?).";
    const size_t edited = found.Changed.size() - missing;
    if (edited > 0)
        text += "\r" + std::to_string(edited) +
                " other files were changed outside of Quarvel; restoring replaces them with "
                "their stored copies, so changes made to them are lost.";
    text += "\r\rRestore: copy the stored copies back where the files were."
            "\rSkip: repair nothing now."
            "\rRelocate...: choose the folder that holds the files now.";
    return text;
}

// The one box that lists every file that could not be repaired.
std::string FailureText(const TProject& project, const std::vector<std::string>& failures)
{
    if (failures.size() == 1)
        return failures.front();
    std::string text = std::to_string(failures.size()) + " files of project [" + project.Name +
                       "] could not be repaired:\r";
    for (const std::string& failure : failures)
        text += "\r" + failure;
    return text;
}

// Copies the stored copy over the working file of every file that wanted picks; true when
// every copy succeeded. Folders that are gone are not made again: their files fail.
bool Repair(TProject& project, const std::function<bool(const TpjFile&)>& wanted)
{
    TRepoLock::TGuard lock(project.Owner->Lock());
    project.Owner->Refresh(); // what is still changed, on the states on disk now
    const int32_t count = project.FileCount();
    std::vector<std::string> failures;
    for (int32_t i = 0; i < count; ++i) {
        TpjFile* file = project.Files(i);
        if (!wanted(*file))
            continue;
        // The working path is written only as the file itself, never through a link.
        const TWorkingResult writable = SetWorkingReadOnly(file->FileName, false);
        int error = 0;
        if (writable == TWorkingResult::Link || writable == TWorkingResult::NotRegular)
            failures.push_back("Repaire file \"" + file->FileName + "\"failed" + "\r" +
                               "with error: " + WorkingResultText(writable));
        else if (!CopyFileTo(file->StoredPath(), file->FileName, &error, true, false))
            failures.push_back("Repaire file \"" + file->FileName + "\"failed" + "\r" + "with error: " +
                               (error == ELOOP ? WorkingResultText(TWorkingResult::Link)
                                               : SystemErrorText(error)));
        project.Progress(i + 1, count);
    }
    project.Progress(count, count);
    if (failures.empty())
        return true;
    if (TPrompter* prompter = project.Owner->Prompter())
        prompter->ShowError("", FailureText(project, failures));
    return false;
}

// The check, leaving out the files in skip: true when work on the project may continue.
bool CheckProject(TProject& project, const std::set<int32_t>& skip)
{
    auto repairAll = [&] {
        return Repair(project, [&](const TpjFile& f) { return !skip.count(f.Id) && ChangedOutside(f); });
    };
    for (;;) {
        // Judged on the states on disk: a file another process checked out and edited is
        // not an outside change.
        project.Owner->Refresh();
        const TFound found = Detect(project, skip);
        if (found.Changed.empty())
            return true;
        TPrompter* prompter = project.Owner->Prompter();
        if (!prompter)
            return false;
        if (!MostlyMissing(found.Missing.size(), project.FileCount())) {
            if (!prompter->AskYesNo("", RepairQuestion(project, found), TPromptIcon::Error, false))
                return false;
            return repairAll();
        }

        const std::string folder = CommonFolder(PathsOf(found.Missing));
        enum { Restore, Skip, Relocate };
        const int choice =
            prompter->AskChoice("", MissingSummary(project, found, folder), TPromptIcon::Warning,
                                {"&Restore", "&Skip", "Re&locate..."},
                                RestoreLosesNothing(found) ? Restore : Skip);
        if (choice == Restore)
            return repairAll();
        if (choice != Relocate)
            return false;
        const std::string target = prompter->AskFolder(
            "Folder that holds the files of project " + project.Name + " that were in " + folder,
            folder);
        if (target.empty())
            continue; // back to the summary
        // A folder that holds none of the missing files is no doubt the wrong one.
        bool holdsAny = false;
        for (const TpjFile* file : found.Missing)
            holdsAny = holdsAny || FileExists(ReplaceFolder(file->FileName, folder, target));
        if (!holdsAny)
            prompter->ShowError("Relocate files", "None of the missing files of project " +
                                                      project.Name + " is in " + target + ".");
        else
            project.Relocate(folder, target); // a refusal tells why
        // Either way the check runs again.
    }
}

} // namespace

bool TProject::CheckOutsideChanges()
{
    return CheckProject(*this, {});
}

bool TProject::CheckOutsideChangesBeforeCheckOut(const std::vector<int32_t>& ids)
{
    Owner->Refresh();
    // Checked-in files to be checked out whose working copies were edited by hand.
    std::set<int32_t> edited;
    std::string list;
    for (int32_t id : ids) {
        const TpjFile* file = FindFile(id);
        if (file && file->State == fsIn && !edited.count(id) &&
            ChangeOf(*file) == TChange::Content) {
            edited.insert(id);
            list += "\r" + file->FileName;
        }
    }
    if (edited.empty())
        return CheckOutsideChanges();

    TPrompter* prompter = Owner->Prompter();
    if (!prompter)
        return false;
    const bool one = edited.size() == 1;
    const std::string text =
        (one ? "This file of project [" + Name + "] was changed outside of Quarvel after its check-in:"
             : "These files of project [" + Name +
                   "] were changed outside of Quarvel after their check-in:") +
        list + "\r\r" +
        (one ? "Keep: check it out as it is now; the changes stay."
             : "Keep: check them out as they are now; the changes stay.") +
        "\r" +
        (one ? "Restore: replace it with its stored copy; the changes are lost."
             : "Restore: replace each with its stored copy; the changes are lost.");
    enum { Keep, Restore };
    const int choice = prompter->AskChoice("Check out", text, TPromptIcon::Warning,
                                           {"&Keep", "&Restore", "&Cancel"}, Keep);
    if (choice != Keep && choice != Restore)
        return false;
    // The project's other changed files get the usual question.
    if (!CheckProject(*this, edited))
        return false;
    if (choice == Keep)
        return true; // checked out as they are: nothing is copied
    return Repair(*this, [&](const TpjFile& f) { return edited.count(f.Id) && ChangedOutside(f); });
}
