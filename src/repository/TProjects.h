// The root of the repository: the project catalogue of one program folder
// (projects.bin and database/ in it).
#pragma once

#include "repository/TFileIdentity.h"
#include "repository/TProject.h"
#include "repository/TRepoChange.h"
#include "repository/TRepoGeneration.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <string>
#include <vector>

class TPrompter;
class TRepoLock;

class TProjects {
public:
    // programFolder: where projects.bin and database/ lie (a trailing '/' is added when
    // missing). The prompter asks and tells the user; it may be null (questions are then
    // answered No and messages dropped) and can be set later.
    explicit TProjects(const std::string& programFolder, TPrompter* prompter = nullptr);
    ~TProjects();
    TProjects(const TProjects&) = delete;
    TProjects& operator=(const TProjects&) = delete;

    int32_t CurrentIndex = -1;

    int32_t Count() const { return static_cast<int32_t>(FProjects.size()); }
    TProject* Projects(int32_t i) const { return FProjects.at(static_cast<size_t>(i)).get(); }
    // Position of the first project with that name ignoring the case of A-Z, or -1.
    int32_t IndexOf(const std::string& name) const;
    TProject* Current() const;
    // The first file, in catalogue order, of any project with exactly that working path, or
    // null; and all of them at once, keyed by working path. Paths that differ only in
    // letter case name two files on this platform.
    TpjFile* FindFileOfPath(const std::string& path) const;
    std::unordered_map<std::string, TpjFile*> PathIndex() const;

    void LoadCatalogue();
    void SaveCatalogue();

    bool AddProject(const std::string& name);
    bool OpenProject(const std::string& name);
    bool DeleteProject(const std::string& name);
    // Gives a project a new name: its top folder and its files' folder paths follow. False,
    // with nothing written, when no project has the old name, the new one is empty, holds a
    // backslash, a tab or a line break, or another project has it (letter case of A-Z ignored).
    bool RenameProject(const std::string& oldName, const std::string& newName);
    void Clear();

    const std::string& ProgramFolder() const { return FProgramFolder; }
    std::string RepositoryFolder() const { return FProgramFolder + "database/"; }
    std::string CatalogueFile() const { return FProgramFolder + "projects.bin"; }
    std::string LockFile() const { return FProgramFolder + "projects.lock"; }
    std::string GenerationFile() const { return FProgramFolder + TRepoGeneration::FileName; }

    TPrompter* Prompter() const { return FPrompter; }
    void SetPrompter(TPrompter* prompter) { FPrompter = prompter; }

    // How long a writer waits for another process's lock before it refuses (ms).
    int LockWaitMs = 3000;

    // True when the catalogue file existed but could not be read whole; the next write
    // keeps it aside first.
    bool CatalogueUnreadable() const { return FCatalogueUnreadable; }

    // Several processes share one program folder. A model read earlier may have been
    // overtaken by another process's write: IsStale tells, and Refresh reads the catalogue
    // (and the histories in memory) again when it was, bringing the objects up to date in
    // place, so pointers to projects, files and check-ins that still exist stay valid.
    // Objects that are gone are kept, detached, until the root is freed. Returns the kinds
    // of change (TRepoChange flags), which are also reported through OnChange.
    bool IsStale() const;
    unsigned Refresh();
    // True while the project is one of the catalogue (not removed by a refresh).
    bool Holds(const TProject* project) const;

    // Told what changed after each operation and after a refresh that found changes: the
    // TRepoChange flags collected until the repository lock is released.
    std::function<void(unsigned changes)> OnChange;
    void Notify(unsigned changes);

    // Internal to the repository.
    TRepoLock& Lock() { return *FLock; }
    // After every write of the catalogue or a history file, with the lock held: advances
    // the generation and records what the model now matches on disk.
    void Committed();
    void Retire(std::unique_ptr<TProject> project);
    void Retire(std::unique_ptr<TpjFile> file);
    void Retire(std::unique_ptr<TpjHistory> history);
    // The state of a file as the caller last saw it, kept by a write across a refresh.
    using TStateSnapshot = std::map<int32_t, TpjFileState>;
    void AppendProject(std::unique_ptr<TProject> project);
    std::string BuildCatalogue() const;
    // Fills the root from the bytes of a catalogue file (LoadCatalogue without the file).
    void ParseCatalogue(const std::string& data);
    void KeepUnreadableCatalogueAside();
    // A check-in whose journal could not be completed in this run: completed before the
    // next write.
    void NoteRecoveryPending(const std::string& projectFolder);

private:
    std::string FProgramFolder;
    TPrompter* FPrompter;
    std::vector<std::unique_ptr<TProject>> FProjects;
    std::unique_ptr<TRepoLock> FLock;
    bool FCatalogueUnreadable = false;
    std::set<std::string> FPendingRecovery;
    TRepoGeneration FGeneration;
    TRepoGeneration::TStamp FLoadedStamp;
    TFileIdentity FCatalogueIdentity;
    bool FStampKnown = false; // false until the catalogue was read or written once
    unsigned FPendingChanges = 0;
    std::vector<std::unique_ptr<TProject>> FRetiredProjects;
    std::vector<std::unique_ptr<TpjFile>> FRetiredFiles;
    std::vector<std::unique_ptr<TpjHistory>> FRetiredHistories;

    void RecordLoaded(const TRepoGeneration::TStamp& stamp, const TFileIdentity& catalogue);
    void DeliverChanges();
    static bool ParseProjects(TProjects* owner, const std::string& data,
                              std::vector<std::unique_ptr<TProject>>& projects, int32_t& current);

    int32_t FreeProjectId() const;
    void RecoverInterrupted();
    void RunPendingRecoveries();
};
