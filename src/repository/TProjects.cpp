#include "repository/TProjects.h"

#include "platform/AtomicWrite.h"
#include "platform/FileHelpers.h"
#include "platform/IoLayer.h"
#include "platform/KeepAside.h"
#include "platform/ProgramFolder.h"
#include "platform/TDurableBatch.h"
#include "repository/ItemEncoding.h"
#include "repository/ERepositoryError.h"
#include "repository/TCatalogueCheck.h"
#include "repository/TCheckInJournal.h"
#include "repository/TRepoLock.h"
#include "repository/TRepoWrite.h"
#include "repository/TStatCache.h"

#include <algorithm>
#include <dirent.h>

using namespace platform;

namespace {

constexpr const char* kCatalogueSignature = "{D11C374C-1C83-4EFF-BA08-4076386DB2A8}";
constexpr int kCatalogueVersion = 11;

bool IsNumber(const std::string& name)
{
    return !name.empty() && name.size() < 11 &&
           std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

TProjects::TProjects(const std::string& programFolder, TPrompter* prompter)
    : FProgramFolder(WithTrailingSlash(programFolder)), FPrompter(prompter),
      FGeneration(FProgramFolder + TRepoGeneration::FileName)
{
    FLock = std::make_unique<TRepoLock>(LockFile(), LockWaitMs);
    FLock->OnReleased = [this] { DeliverChanges(); };
}

TProjects::~TProjects()
{
    Clear();
}

int32_t TProjects::IndexOf(const std::string& name) const
{
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < FProjects.size(); ++i) {
        const std::string& other = FProjects[i]->Name;
        if (other.size() == name.size() &&
            std::equal(other.begin(), other.end(), name.begin(),
                       [&](char a, char b) { return lower(a) == lower(b); }))
            return static_cast<int32_t>(i);
    }
    return -1;
}

TProject* TProjects::Current() const
{
    if (CurrentIndex < 0 || CurrentIndex >= Count())
        return nullptr;
    return FProjects[static_cast<size_t>(CurrentIndex)].get();
}

void TProjects::Clear()
{
    while (!FProjects.empty())
        FProjects.pop_back();
}

void TProjects::AppendProject(std::unique_ptr<TProject> project)
{
    FProjects.push_back(std::move(project));
}

void TProjects::RecoverInterrupted()
{
    // Check-ins stopped part-way are completed before the catalogue they rewrite is read.
    if (DIR* dir = opendir(RepositoryFolder().c_str())) {
        std::vector<std::string> folders;
        while (dirent* entry = readdir(dir))
            if (IsNumber(entry->d_name))
                folders.push_back(RepositoryFolder() + entry->d_name + "/");
        closedir(dir);
        for (const std::string& folder : folders)
            if (PathExists(folder + TCheckInJournal::FileName))
                TCheckInJournal::Recover(folder);
    }
    // Temporary catalogue, generation and stat cache files of a process stopped while writing
    // them.
    const std::string prefix = ".projects.bin" + std::string(TempMarker);
    const std::string checkPrefix = ".projects.chk" + std::string(TempMarker);
    const std::string genPrefix = "." + std::string(TRepoGeneration::FileName) + TempMarker;
    const std::string statPrefix = "." + std::string(TStatCache::FileName) + TempMarker;
    if (DIR* dir = opendir(FProgramFolder.c_str())) {
        std::vector<std::string> leftovers;
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name.compare(0, prefix.size(), prefix) == 0 ||
                name.compare(0, checkPrefix.size(), checkPrefix) == 0 ||
                name.compare(0, genPrefix.size(), genPrefix) == 0 ||
                name.compare(0, statPrefix.size(), statPrefix) == 0)
                leftovers.push_back(FProgramFolder + name);
        }
        closedir(dir);
        for (const std::string& path : leftovers)
            io::Unlink(path);
    }
}

void TProjects::NoteRecoveryPending(const std::string& projectFolder)
{
    FPendingRecovery.insert(projectFolder);
}

void TProjects::RunPendingRecoveries()
{
    while (!FPendingRecovery.empty()) {
        TCheckInJournal::Recover(*FPendingRecovery.begin());
        FPendingRecovery.erase(FPendingRecovery.begin());
    }
}

void TProjects::LoadCatalogue()
{
    Clear();
    CurrentIndex = -1;
    FCatalogueUnreadable = false;
    TRepoLock::TGuard lock(*FLock);
    RecoverInterrupted();
    FStampKnown = false;
    const TRepoGeneration::TStamp stamp = FGeneration.Read();
    const TFileIdentity identity = TFileIdentity::Of(CatalogueFile());
    if (!identity.Exists) {
        SaveCatalogue();
        return;
    }
    std::string data;
    const TCatalogueCheck::TVerdict verdict = TCatalogueCheck::ReadJudged(*this, data);
    ParseCatalogue(data);
    if (verdict == TCatalogueCheck::TVerdict::Mismatch) {
        // A changed byte somewhere: no record of it can be trusted, so none is acted on.
        Clear();
        CurrentIndex = -1;
        FCatalogueUnreadable = true;
    }
    RecordLoaded(stamp, identity);
}

bool TProjects::ParseProjects(TProjects* owner, const std::string& data,
                              std::vector<std::unique_ptr<TProject>>& projects, int32_t& current)
{
    current = -1;
    TMemoryStream stream(data);
    int32_t count = 0;
    try {
        if (ReadStr(stream) != kCatalogueSignature || ReadInt(stream) > kCatalogueVersion)
            return false;
        count = ReadInt(stream);
    } catch (const EConvertError&) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        auto project = std::make_unique<TProject>(owner);
        if (!project->LoadFromStream(stream))
            return false; // the projects before it are kept; no current project
        projects.push_back(std::move(project));
    }
    try {
        stream.ResetTruncated();
        current = ReadInt(stream);
        if (stream.Truncated())
            current = -1;
    } catch (const EConvertError&) {
        current = -1;
    }
    if (current < -1 || current >= static_cast<int32_t>(projects.size()))
        current = -1;
    // Bytes after the current index: more project records than the count says, or data
    // appended. Damage, not something to drop silently.
    if (stream.Remaining() > 0)
        return false;
    return true;
}

void TProjects::ParseCatalogue(const std::string& data)
{
    Clear();
    CurrentIndex = -1;
    int32_t current = -1;
    FCatalogueUnreadable = !ParseProjects(this, data, FProjects, current);
    CurrentIndex = current;
}

std::string TProjects::BuildCatalogue() const
{
    TMemoryStream stream;
    // Room for all of it at once (a large catalogue would otherwise be copied as it grows).
    size_t room = 4096;
    for (const auto& project : FProjects)
        for (int32_t i = 0; i < project->FileCount(); ++i) {
            const TpjFile* file = project->Files(i);
            room += 96 + file->Folder.size() + file->FileName.size() + file->StoredName.size();
        }
    stream.Data().reserve(room);
    WriteStr(stream, kCatalogueSignature);
    WriteNum(stream, kCatalogueVersion);
    WriteNum(stream, Count());
    for (const auto& project : FProjects)
        project->SaveToStream(stream);
    WriteNum(stream, CurrentIndex);
    return std::move(stream.Data());
}

void TProjects::KeepUnreadableCatalogueAside()
{
    if (FCatalogueUnreadable && PathExists(CatalogueFile()))
        KeepAside(CatalogueFile());
    FCatalogueUnreadable = false;
}

void TProjects::SaveCatalogue()
{
    TRepoLock::TGuard lock(*FLock);
    // Every operation brings the model up to date before it changes it; a model that is
    // still behind the disk here would overwrite another process's work.
    if (IsStale())
        throw ERepositoryError("The repository was changed by another Quarvel process; the change was "
                               "not saved. Try again.");
    RunPendingRecoveries();
    std::string content = BuildCatalogue();
    KeepUnreadableCatalogueAside();
    // Both made durable together; the check file is renamed first, and it accepts the
    // catalogue on disk as well as the new one.
    TDurableBatch batch;
    batch.Stage(TCatalogueCheck::PathBeside(CatalogueFile()),
                TCatalogueCheck::Build(content, TCatalogueCheck::ReadBeside(CatalogueFile())), 0644);
    batch.Stage(CatalogueFile(), content, 0644);
    batch.Flush();
    batch.Publish();
    Committed();
    Notify(rcProjects | rcFiles | rcFolders);
}

int32_t TProjects::FreeProjectId() const
{
    auto usable = [&](int32_t id) {
        for (const auto& project : FProjects)
            if (project->Id == id)
                return false;
        // A leftover folder would hand its history to the new project.
        return !PathExists(RepositoryFolder() + std::to_string(id));
    };
    int32_t id = Count();
    if (usable(id))
        return id;
    for (const auto& project : FProjects)
        id = std::max(id, project->Id + 1);
    while (!usable(id))
        ++id;
    return id;
}

bool TProjects::AddProject(const std::string& name)
{
    TRepoWrite write(*this);
    // The name is also the top line of the folder tree text: a tab would make it a sub-folder
    // and a line break two folders.
    if (IndexOf(name) >= 0 || name.find_first_of("\t\r\n") != std::string::npos)
        return false;
    auto project = std::make_unique<TProject>(this);
    project->Name = name;
    project->Folders.push_back(name);
    project->Id = FreeProjectId();
    CreateFolder(RepositoryFolder());
    if (!CreateFolder(project->ProjectFolder()))
        return false;
    FProjects.push_back(std::move(project));
    SaveCatalogue();
    return true;
}

bool TProjects::OpenProject(const std::string& name)
{
    TProject* project = nullptr;
    {
        TRepoWrite write(*this);
        int32_t index = IndexOf(name);
        if (index < 0)
            return false;
        project = Projects(index);
        TCheckInJournal::Recover(project->ProjectFolder());
    }
    if (!project->CheckOutsideChanges()) {
        CurrentIndex = -1;
        Notify(rcCurrent | rcProjects | rcFiles | rcFolders | rcHistory);
        return false;
    }
    TRepoWrite write(*project);
    if (write.ProjectGone())
        return false;
    for (const auto& other : FProjects)
        if (other.get() != project)
            other->ClearHistories();
    const auto index = static_cast<int32_t>(
        std::find_if(FProjects.begin(), FProjects.end(), [&](const auto& p) { return p.get() == project; }) -
        FProjects.begin());
    // The catalogue records which project is current; opening the current one again changes
    // nothing in it, and rewriting it would make every other front end read it again.
    const bool changed = index != CurrentIndex || FCatalogueUnreadable;
    CurrentIndex = index;
    if (changed)
        SaveCatalogue();
    project->LoadHistory();
    project->RepairHistoryCheck();
    Notify(rcCurrent | rcHistory);
    return true;
}

bool TProjects::DeleteProject(const std::string& name)
{
    TRepoWrite write(*this);
    int32_t index = IndexOf(name);
    if (index < 0)
        return false;
    if (!DeleteTree(Projects(index)->ProjectFolder()))
        return false;
    Retire(std::move(FProjects[static_cast<size_t>(index)]));
    FProjects.erase(FProjects.begin() + index);
    CurrentIndex = -1;
    SaveCatalogue();
    Notify(rcCurrent | rcHistory);
    return true;
}
