/*
 * Holds one project's catalogue record and its file list, with lookup maps over that list. The id
 * and path maps are built lazily and tied to the list's length: AppendFile extends maps that are
 * current, while RemoveFile and ClearFiles drop them so the next lookup rebuilds them.
 * LoadFromStream reads fields in the order SaveToStream writes them. The folder queries match
 * files by their Folder text.
 */
#include "repository/TProject.h"

#include "platform/FileHelpers.h"
#include "repository/ItemEncoding.h"
#include "repository/TProjects.h"
#include "repository/TRepoLock.h"
#include "repository/TRepoWrite.h"

#include <algorithm>

using namespace platform;


TProject::TProject(TProjects* owner) : CreateTime(platform::Now()), Owner(owner) {}

TProject::~TProject()
{
    ClearHistories();
    ClearFiles();
}

// The maps are rebuilt when they were dropped or when the list's length differs from the one they
// were built from.
void TProject::IndexFiles() const
{
    if (FIndexed && FIndexedCount == FFiles.size())
        return;
    FById.clear();
    FById.reserve(FFiles.size());
    // emplace keeps the first of equal keys, as a search in list order finds it.
    for (const auto& file : FFiles)
        FById.emplace(file->Id, file.get());
    FIndexedCount = FFiles.size();
    FIndexed = true;
}

// The first eight calls that find no current map return false, and the caller scans the list.
// Unindex leaves FPathScans alone, so after eight scans every lookup uses the map, rebuilding it
// after a change.
bool TProject::IndexPaths() const
{
    if (FPathIndexed && FPathIndexedCount == FFiles.size())
        return true;
    constexpr int kScansBeforeIndex = 8;
    if (FPathScans < kScansBeforeIndex) {
        ++FPathScans;
        return false;
    }
    FByPath.clear();
    FByPath.reserve(FFiles.size());
    for (const auto& file : FFiles)
        FByPath.emplace(file->FileName, file.get());
    FPathIndexedCount = FFiles.size();
    FPathIndexed = true;
    return true;
}

TpjFile* TProject::FindFile(int32_t id) const
{
    IndexFiles();
    auto it = FById.find(id);
    return it == FById.end() ? nullptr : it->second;
}

// The scan returns the first match, just as the map does.
TpjFile* TProject::FindFileByPath(const std::string& path) const
{
    if (!IndexPaths()) {
        for (const auto& file : FFiles)
            if (file->FileName == path)
                return file.get();
        return nullptr;
    }
    auto it = FByPath.find(path);
    return it == FByPath.end() ? nullptr : it->second;
}

bool TProject::AllCheckedIn() const
{
    return std::all_of(FFiles.begin(), FFiles.end(),
                       [](const auto& file) { return file->State == fsIn; });
}

std::string TProject::ProjectFolder() const
{
    return Owner->RepositoryFolder() + std::to_string(Id) + "/";
}

std::string TProject::StoredPath(int32_t fileId) const
{
    return ProjectFolder() + std::to_string(fileId);
}

std::string TProject::HistoryPath() const
{
    return ProjectFolder() + "History.bin";
}

void TProject::Progress(int32_t position, int32_t maximum) const
{
    if (OnProgress)
        OnProgress(position, maximum);
}

// Maps that are current take the new file too, which keeps appends cheap; stale maps are left for
// the next lookup to rebuild.
void TProject::AppendFile(std::unique_ptr<TpjFile> file)
{
    if (FIndexed && FIndexedCount == FFiles.size()) {
        FById.emplace(file->Id, file.get());
        ++FIndexedCount;
    }
    if (FPathIndexed && FPathIndexedCount == FFiles.size()) {
        FByPath.emplace(file->FileName, file.get());
        ++FPathIndexedCount;
    }
    FFiles.push_back(std::move(file));
}

// Returns null when the file is not in the list. The caller gets ownership, and the maps are
// dropped because they still point at the removed file.
std::unique_ptr<TpjFile> TProject::RemoveFile(TpjFile* file)
{
    auto it = std::find_if(FFiles.begin(), FFiles.end(),
                           [file](const auto& f) { return f.get() == file; });
    if (it == FFiles.end())
        return nullptr;
    std::unique_ptr<TpjFile> removed = std::move(*it);
    FFiles.erase(it);
    Unindex();
    return removed;
}

void TProject::AppendHistory(std::unique_ptr<TpjHistory> history)
{
    FHistories.push_back(std::move(history));
}

void TProject::ClearFiles()
{
    FFiles.clear();
    Unindex();
}

// The tail is forgotten as well, so no append is built on a history that is no longer in memory.
void TProject::ClearHistories()
{
    FHistories.clear();
    FHistoryLoaded = false;
    FTail = THistoryTail();
}

// Refuses another signature or a newer Version. Reading past the end does not throw but sets
// Truncated, which is checked once at the end; any failure empties the file list and returns
// false.
bool TProject::LoadFromStream(TMemoryStream& stream)
{
    ClearFiles();
    Folders.clear();
    stream.ResetTruncated();
    try {
        if (ReadStr(stream) != Signature || ReadInt(stream) > Version)
            return false;
        LastCheckIn = ReadFloat(stream);
        CreateTime = ReadFloat(stream);
        int32_t lines = ReadInt(stream);
        // Every item takes at least four bytes: a larger count cannot be whole.
        if (lines < 0 || static_cast<size_t>(lines) > stream.Remaining() / 4)
            return false;
        for (int32_t i = 0; i < lines; ++i)
            Folders.push_back(ReadStr(stream));
        Id = ReadInt(stream);
        Name = ReadStr(stream);
        int32_t files = ReadInt(stream);
        // Each file record is taken to need at least 32 bytes, so with 100 bytes left a count
        // above 3 is refused before any file is made.
        if (files < 0 || static_cast<size_t>(files) > stream.Remaining() / 32)
            return false;
        for (int32_t i = 0; i < files; ++i) {
            auto file = std::make_unique<TpjFile>(this);
            if (!file->LoadFromStream(stream)) {
                ClearFiles();
                return false;
            }
            AppendFile(std::move(file));
        }
        NextFileId = ReadInt(stream);
        BackupCount = ReadInt(stream);
    } catch (const EConvertError&) {
        ClearFiles();
        return false;
    }
    if (stream.Truncated()) {
        ClearFiles();
        return false;
    }
    return true;
}

void TProject::SaveToStream(TMemoryStream& stream) const
{
    WriteStr(stream, Signature);
    WriteNum(stream, Version);
    WriteNum(stream, LastCheckIn);
    WriteNum(stream, CreateTime);
    WriteNum(stream, static_cast<double>(Folders.size()));
    for (const std::string& line : Folders)
        WriteStr(stream, line);
    WriteNum(stream, Id);
    WriteStr(stream, Name);
    WriteNum(stream, static_cast<double>(FFiles.size()));
    for (const auto& file : FFiles)
        file->SaveToStream(stream);
    WriteNum(stream, NextFileId);
    WriteNum(stream, BackupCount);
}

void TProject::RenameFolder(const std::string& oldPath, const std::string& newPath)
{
    TRepoWrite write(*this);
    if (write.ProjectGone())
        return;
    for (const auto& file : FFiles)
        if (file->Folder.compare(0, oldPath.size(), oldPath) == 0)
            file->Folder = newPath + file->Folder.substr(oldPath.size());
    Owner->SaveCatalogue();
}

namespace {

std::string WithBackslash(const std::string& folderPath)
{
    if (folderPath.empty() || folderPath.back() == '\\')
        return folderPath;
    return folderPath + "\\";
}

} // namespace

int32_t TProject::CountFilesInFolder(const std::string& folderPath) const
{
    std::string path = WithBackslash(folderPath);
    if (path.empty())
        return 0;
    return static_cast<int32_t>(std::count_if(FFiles.begin(), FFiles.end(), [&](const auto& f) {
        return f->Folder.find(path) != std::string::npos;
    }));
}

// Only files directly in the folder count. Sizes add as unsigned 32-bit numbers, so a total past
// the range wraps. latest is the newest time among the stored copies, or 0 when there are none.
void TProject::GetFolderInfo(const std::string& folderPath, TDateTime& latest,
                             int32_t& totalSize) const
{
    latest = 0;
    totalSize = 0;
    std::string path = WithBackslash(folderPath);
    for (const auto& file : FFiles) {
        if (file->Folder != path)
            continue;
        totalSize = static_cast<int32_t>(static_cast<uint32_t>(totalSize) +
                                         static_cast<uint32_t>(file->Size));
        TDateTime time = FileTimeOf(file->StoredPath());
        if (time > latest)
            latest = time;
    }
}
