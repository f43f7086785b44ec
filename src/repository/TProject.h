// One project: its folder tree text, its files and, while it is the current project, its
// check-in history. The version-control operations on files live here.
#pragma once

#include "platform/TDateTime.h"
#include "repository/TFileIdentity.h"
#include "repository/THistoryIndex.h"
#include "repository/TMemoryStream.h"
#include "repository/TProgressEvent.h"
#include "repository/TpjFile.h"
#include "repository/TpjHistory.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class TProjects;
struct TAddReport;

class TProject {
public:
    explicit TProject(TProjects* owner);
    ~TProject();
    TProject(const TProject&) = delete;
    TProject& operator=(const TProject&) = delete;

    TDateTime LastCheckIn = -1.0;
    TDateTime CreateTime;
    std::vector<std::string> Folders; // folder tree text: one line per folder, TAB-indented
    int32_t Id = 0;
    std::string Name;
    int32_t NextFileId = 0;
    int32_t BackupCount = 0;
    TProjects* Owner;
    TProgressEvent OnProgress;

    // Files, in the order they were added.
    int32_t FileCount() const { return static_cast<int32_t>(FFiles.size()); }
    TpjFile* Files(int32_t i) const { return FFiles.at(static_cast<size_t>(i)).get(); }
    // The first file with that identifier, or with exactly that working path (paths that
    // differ only in letter case name two files on this platform), or null. Both answer
    // through hash maps built on first use after the file list changed.
    TpjFile* FindFile(int32_t id) const;
    TpjFile* FindFileByPath(const std::string& path) const;
    bool AllCheckedIn() const;

    // Check-ins, oldest first; complete only after LoadHistory.
    int32_t HistoryCount() const { return static_cast<int32_t>(FHistories.size()); }
    TpjHistory* Histories(int32_t i) const { return FHistories.at(static_cast<size_t>(i)).get(); }
    bool HistoryLoaded() const { return FHistoryLoaded; }
    // Check-ins below this index cannot be rebuilt from (their history was damaged);
    // GetVersion refuses them. 0 for an intact history.
    int32_t RebuildableFrom() const { return FRebuildFrom; }
    // False when the history file exists but could not be read whole; the next write keeps
    // the old file aside first.
    bool HistoryReadWhole() const { return FHistoryWhole; }
    // How the check file (History.chk) stood to the history file when it was read: no check
    // file (the versions are unproven), a damaged one (proves nothing, condemns nothing), or
    // an intact one that disagrees with a history that reads whole (not rebuilt from until
    // RepairHistoryCheck proved its versions by their recorded sums).
    enum class THistoryCheck { Agrees, Missing, Damaged, Disagrees };
    THistoryCheck HistoryCheckState() const { return FCheckState; }
    // With the lock held: when the check file is damaged or disagrees, proves every version
    // the history names against its recorded sum, keeps the old check file aside and writes
    // one that describes the history as it is, rebuildable from the oldest check-in whose
    // versions all prove (or have no sums). Nothing is written when the check file agrees.
    void RepairHistoryCheck();

    // Project folder (repository folder + Id + '/'), the stored copy of a file identifier,
    // and the history file.
    std::string ProjectFolder() const;
    std::string StoredPath(int32_t fileId) const;
    std::string HistoryPath() const;
    std::string HistoryCheckPath() const; // History.chk beside it

    // Catalogue record.
    bool LoadFromStream(TMemoryStream& stream);
    void SaveToStream(TMemoryStream& stream) const;
    static constexpr const char* Signature = "{B5F26C6D-8E6E-442D-BDD0-E5F4FB36FF27}";
    static constexpr int Version = 10;

    // History file and version store.
    void LoadHistory();
    void SaveHistory();
    void ClearHistories();
    // The content of a file just before (before = true) or right after a check-in, or
    // nothing when the file had no content there. isText tells whether it is text; the
    // caller gives it a starting value. Throws EFileError when a stored file cannot be read
    // and std::runtime_error when a report does not fit.
    std::optional<std::string> GetVersion(const TpjHistory* history, int32_t fileId,
                                          bool before, bool& isText);

    // One file's versions around the check-ins that touched it, rebuilt in one walk back
    // from its stored copy, newest check-in first: for each, the version right after it,
    // then the one just before it, each exactly as GetVersion gives it (Content null when
    // there is no version there) or with the error GetVersion raises (the checksum proof
    // aside: CheckVersionSum). A check-in whose entry has no known action, and the check-in
    // alsoAt (when it does not touch the file), get what the walk ends with, as GetVersion
    // gives them. The visitor returns false to stop. Takes the lock and reads the
    // repository again first, when it changed.
    struct TWalkedVersion {
        int32_t History = -1; // position in Histories
        bool Before = false;
        const std::string* Content = nullptr;
        bool IsText = true;
        std::exception_ptr Error;
    };
    // `wanted` (when given) names the versions the visitor needs: the others are not written
    // out, so a walk that wants one version costs the steps, not one whole text per step.
    void WalkVersions(int32_t fileId, bool isText,
                      const std::function<bool(const TWalkedVersion&)>& visit, int32_t alsoAt = -1,
                      const std::function<bool(int32_t position, bool before)>& wanted = nullptr);
    // Throws ERepositoryError when check-in `position` recorded a checksum of that version
    // of the file and the version (null: none) does not hash to it.
    void CheckVersionSum(int32_t position, int32_t fileId, bool before, const std::string* version) const;

    // Version-control operations.
    // Adds the files to the folder path. The files that could not be added, with why, go to
    // the report when one is given; without one they are told in one message.
    int32_t AddFiles(const std::vector<std::string>& files, const std::string& folderPath,
                     TAddReport* report = nullptr);
    // A file and the folder path it joins.
    struct TAddItem {
        std::string Path;
        std::string Folder;
    };
    int32_t AddItems(const std::vector<TAddItem>& items, TAddReport* report);
    // Adds every file under a folder on disk, its sub-folders mirrored as virtual folders: the
    // folder itself becomes (or joins) the child of that name of targetFolderPath, each
    // sub-folder the child of its parent's. Files that a project holds already are passed
    // over (counted in the report); links are not followed, the program folder is left out,
    // and everything else that cannot be added is in the report with why. One write of the
    // catalogue. False when the target folder or the project is gone.
    bool AddFolderTree(const std::string& diskFolder, const std::string& targetFolderPath, TAddReport& report);
    // Gives the folder at folderPath (not the top folder) a new name; its files follow. False,
    // with nothing written, when the folder is not there, the name is empty, holds a
    // backslash, a tab or a line break, or a sibling has it (letter case of A-Z ignored).
    bool RenameVirtualFolder(const std::string& folderPath, const std::string& newName);
    bool CheckOut(const std::vector<int32_t>& ids);
    bool CheckIn(const std::vector<int32_t>& ids, const std::vector<std::string>& remark,
                 bool keepCheckedOut);
    void UndoCheckOut(const std::vector<int32_t>& ids);
    bool DeleteFile(int32_t id);
    void RenameFolder(const std::string& oldPath, const std::string& newPath);
    // The folder tree, changed on the fresh model (another process may have changed it
    // since the caller looked). Folder paths as "Demo\src\". False, with nothing written,
    // when the parent or folder does not exist, the name is taken (letter case of A-Z
    // ignored), a folder would go below itself, or the folder to delete holds files.
    bool AddFolder(const std::string& parentPath, const std::string& name);
    bool DeleteFolder(const std::string& folderPath);
    bool MoveFolder(const std::string& folderPath, const std::string& targetParentPath);
    // Gives the files the folder and stores the catalogue once; false, with nothing
    // written, when the folder is not in the fresh tree.
    bool MoveFiles(const std::vector<int32_t>& ids, const std::string& folderPath);
    int32_t CountFilesInFolder(const std::string& folderPath) const;
    void GetFolderInfo(const std::string& folderPath, TDateTime& latest,
                       int32_t& totalSize) const;

    // Outside-change detection and repair: true when work on the project may continue.
    bool CheckOutsideChanges();
    // The check before checking out ids: a file among them that was edited since its
    // check-in is kept as it is or restored, as the user chooses.
    bool CheckOutsideChangesBeforeCheckOut(const std::vector<int32_t>& ids);
    // Working paths in oldFolder (or below) move to newFolder and the catalogue is stored
    // once; false, after a message, when refused.
    bool Relocate(const std::string& oldFolder, const std::string& newFolder);

    // Internal to the repository (used by TProjects and TpjFile).
    // Takes the fields and files of a fresh copy read from disk, keeping the objects of
    // files that still exist; returns the kinds of change (TRepoChange flags).
    unsigned MergeFrom(TProject& fresh);
    // The history file or its check file is no longer the one the history was read from.
    bool HistoryChangedOnDisk() const;
    void RecordHistoryIdentity();
    // Reads the history again, keeping the objects of check-ins that are unchanged.
    void ReloadHistory();
    void Progress(int32_t position, int32_t maximum) const;
    void AppendFile(std::unique_ptr<TpjFile> file);
    std::unique_ptr<TpjFile> RemoveFile(TpjFile* file);
    void AppendHistory(std::unique_ptr<TpjHistory> history);
    void ClearFiles();

    // Fills the history from the bytes of History.bin and, when there is one, of
    // History.chk (LoadHistory without the files). The check-ins keep their actions in
    // those bytes until they are asked for.
    void ParseHistory(std::string data, const std::optional<std::string>& check);
    // The contents of History.bin and History.chk for the check-ins in memory; with ranges,
    // also the ranges of the header and the records (as the check file gives them).
    void BuildHistoryFiles(std::string& history, std::string& check,
                           std::vector<THistoryIndex::TRange>* ranges = nullptr) const;
    // For the newest check-in in memory, when the history file on disk holds all the others
    // exactly as BuildHistoryFiles writes them (read or written whole here, agreeing with
    // its check file): the THistoryAppend that adds its record in place, and the whole new
    // History.chk. False when the file must be written whole instead.
    bool BuildHistoryAppend(std::string& patch, std::string& check,
                            std::vector<THistoryIndex::TRange>* ranges = nullptr) const;
    // Keeps a history file that could not be read whole under a new name (a link, so the
    // file itself stays until it is replaced).
    void KeepUnreadableHistoryAside();
    // The content before a change rebuilt from the content after it and the change's
    // report, with the line ends of the content after it.
    static std::string RebuildFromReport(const std::string& after, const std::string& report);

private:
    std::vector<std::unique_ptr<TpjFile>> FFiles;
    std::vector<std::unique_ptr<TpjHistory>> FHistories;
    bool FHistoryLoaded = false;
    bool FHistoryWhole = true;
    int32_t FRebuildFrom = 0;
    int32_t FRebuildFloor = 0; // what the check file said, when it could be read
    THistoryCheck FCheckState = THistoryCheck::Missing;
    TFileIdentity FHistoryIdentity;
    // The history file as last read or written whole, when it agreed with its check file:
    // its length and the ranges of its header and records. Known=false otherwise.
    struct THistoryTail {
        bool Known = false;
        uint64_t Size = 0;
        std::vector<THistoryIndex::TRange> Ranges;
    };
    THistoryTail FTail;
    // The tail of a history file that holds exactly the header and records of these ranges.
    static THistoryTail TailOf(std::vector<THistoryIndex::TRange> ranges);
    // Reads the history a record at a time from the open file, each record checked against
    // its range in the check file (its bytes: check) and its actions left in the file. False,
    // with the history in memory unchanged, when the file and its check file do not agree
    // in every record (then it is read whole and judged as a whole).
    bool LoadHistoryByRecords(const std::shared_ptr<const THistoryBytes>& file, const std::string& check);
    TFileIdentity FCheckIdentity;
    // Lookup maps of the file list; rebuilt when FIndexed is false or the list's length is
    // not the one they were built from.
    // The path map is built only once paths are looked up more than a few times: a command
    // that looks up one path in a large project scans the list instead.
    mutable std::unordered_map<int32_t, TpjFile*> FById;
    mutable std::unordered_map<std::string, TpjFile*> FByPath;
    mutable size_t FIndexedCount = 0, FPathIndexedCount = 0;
    mutable bool FIndexed = false, FPathIndexed = false;
    mutable int FPathScans = 0;

    void IndexFiles() const;
    bool IndexPaths() const; // false: not worth it yet, scan
    void Unindex() { FIndexed = FPathIndexed = false; }

    std::string ResolveBackup(const std::string& storedPath) const;
};
