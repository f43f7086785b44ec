// The root of the repository: the project catalogue of one program folder
// (projects.bin and database/ in it).
#pragma once

#include "repository/TProject.h"

#include <cstdint>
#include <memory>
#include <set>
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

    void LoadCatalogue();
    void SaveCatalogue();

    bool AddProject(const std::string& name);
    bool OpenProject(const std::string& name);
    bool DeleteProject(const std::string& name);
    void Clear();

    const std::string& ProgramFolder() const { return FProgramFolder; }
    std::string RepositoryFolder() const { return FProgramFolder + "database/"; }
    std::string CatalogueFile() const { return FProgramFolder + "projects.bin"; }
    std::string LockFile() const { return FProgramFolder + "projects.lock"; }

    TPrompter* Prompter() const { return FPrompter; }
    void SetPrompter(TPrompter* prompter) { FPrompter = prompter; }

    // How long a writer waits for another process's lock before it refuses (ms).
    int LockWaitMs = 3000;

    // True when the catalogue file existed but could not be read whole; the next write
    // keeps it aside first.
    bool CatalogueUnreadable() const { return FCatalogueUnreadable; }

    // Internal to the repository.
    TRepoLock& Lock() { return *FLock; }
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

    int32_t FreeProjectId() const;
    void RecoverInterrupted();
    void RunPendingRecoveries();
};
