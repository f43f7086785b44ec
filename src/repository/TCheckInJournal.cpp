/*
 * Records the file steps of a check-in, which are renames of temporary files onto their targets
 * and patches appended to the history, so that a process stopped part way can finish them. Entries
 * are added with AddRename and AddAppend and then written whole with an FNV-1a checksum. Recover
 * reads that file back and uses StaysInside to check that each step touches only the project
 * folder or the catalogue files. It then replays the steps, removes leftover temporary files and
 * finally removes the journal itself.
 */
#include "repository/TCheckInJournal.h"

#include "platform/AtomicWrite.h"
#include "platform/EFileError.h"
#include "platform/FileHelpers.h"
#include "platform/IoLayer.h"
#include "platform/KeepAside.h"
#include "repository/Fnv64.h"
#include "repository/THistoryAppend.h"
#include "repository/ItemEncoding.h"
#include "repository/TMemoryStream.h"

#include <cerrno>
#include <dirent.h>
#include <filesystem>
#include <set>

using namespace platform;

void TCheckInJournal::AddRename(const std::string& temp, const std::string& target)
{
    Entries.push_back({TStep::Rename, temp, target});
}

void TCheckInJournal::AddAppend(const std::string& target, const std::string& patch)
{
    Entries.push_back({TStep::Append, target, patch});
}

namespace {

// The path with "." and ".." resolved by name.
std::string Normal(const std::string& path)
{
    return std::filesystem::path(path).lexically_normal().string();
}

} // namespace

bool TCheckInJournal::StaysInside(const std::string& projectFolder) const
{
    const std::string project = Normal(projectFolder);
    // projectFolder is <program folder>database/<id>/: the catalogue files lie two up.
    const std::string program = Normal(projectFolder + "../../");
    for (const TEntry& entry : Entries) {
        if (entry.Step == TStep::Append) {
            if (Normal(entry.A) != Normal(projectFolder + "History.bin"))
                return false;
            continue;
        }
        if (entry.Step != TStep::Rename)
            continue;
        const std::string target = Normal(entry.B);
        const std::string temp = Normal(entry.A);
        const std::string folder = ExtractFilePath(target);
        const std::string name = ExtractFileName(target);
        // The temporary file must sit in the same folder as its target, so each rename stays
        // within one folder.
        if (name.empty() || name == "." || name == ".." || ExtractFilePath(temp) != folder)
            return false;
        const bool inProject = folder == project;
        const bool catalogue = folder == program && (name == "projects.bin" || name == "projects.chk");
        if (!inProject && !catalogue)
            return false;
        // The temporary name must begin with '.', the target's name and TempMarker; a journal that
        // names any other file is refused as a whole.
        const std::string prefix = "." + name + TempMarker;
        if (ExtractFileName(temp).compare(0, prefix.size(), prefix) != 0)
            return false;
    }
    return true;
}

void TCheckInJournal::Write(const std::string& path) const
{
    TMemoryStream stream;
    WriteStr(stream, Signature);
    WriteNum(stream, static_cast<double>(Entries.size()));
    for (const TEntry& entry : Entries) {
        // Each entry is its step number and two strings: the temp and target for a rename, or the
        // history path and patch bytes for an append.
        WriteNum(stream, static_cast<int>(entry.Step));
        WriteStr(stream, entry.A);
        WriteStr(stream, entry.B);
    }
    WriteStr(stream, Fnv64Hex(stream.Data()));
    WriteFileAtomic(path, stream.Data(), 0644);
}

bool TCheckInJournal::Read(const std::string& path)
{
    Entries.clear();
    if (!FileExists(path))
        return false;
    std::string data;
    try {
        data = ReadWholeFile(path);
    } catch (const EFileError&) {
        return false;
    }
    TMemoryStream stream(data);
    try {
        if (ReadStr(stream) != Signature)
            return false;
        int32_t count = ReadInt(stream);
        // Each entry takes at least three items of four length bytes each, so a count above
        // Remaining()/12 cannot be real and is refused before any entry is read.
        if (count < 0 || static_cast<size_t>(count) > stream.Remaining() / 12)
            return false;
        for (int32_t i = 0; i < count; ++i) {
            int32_t step = ReadInt(stream);
            // Steps 1 to 4 are read, but Replay acts only on Append and Rename and passes over the
            // rest.
            if (step < 1 || step > 4)
                return false;
            std::string a = ReadStr(stream);
            std::string b = ReadStr(stream);
            Entries.push_back({static_cast<TStep>(step), std::move(a), std::move(b)});
        }
        size_t end = stream.Position();
        // Truncated is checked before and after reading the checksum, so both the entries and the
        // checksum item must be whole; otherwise the journal reads as absent.
        if (stream.Truncated() ||
            ReadStr(stream) != Fnv64Hex(std::string_view(data).substr(0, end)) ||
            stream.Truncated()) {
            Entries.clear();
            return false;
        }
    } catch (const EConvertError&) {
        Entries.clear();
        return false;
    }
    return true;
}

void TCheckInJournal::Replay() const
{
    std::set<std::string> folders;
    for (const TEntry& entry : Entries) {
        if (entry.Step == TStep::Append) {
            THistoryAppend patch;
            if (patch.Load(entry.B))
                patch.ApplyTo(entry.A);
            continue;
        }
        if (entry.Step != TStep::Rename)
            continue;
        // A temp file that is already gone is taken as renamed, so replaying the journal again
        // after a stop during replay leaves those renames alone.
        if (PathExists(entry.A)) {
            if (io::Rename(entry.A, entry.B) != 0)
                throw EFileError(EFileError::TKind::Create, entry.B, errno);
        }
        // Each target's folder is synced once, after all the renames have been made.
        folders.insert(ExtractFilePath(entry.B));
    }
    for (const std::string& folder : folders)
        if (!io::SyncFolder(folder))
            throw EFileError(EFileError::TKind::Write, folder, errno);
}

void TCheckInJournal::Recover(const std::string& projectFolder)
{
    const std::string journalPath = projectFolder + FileName;
    TCheckInJournal journal;
    if (journal.Read(journalPath)) {
        if (journal.StaysInside(projectFolder))
            journal.Replay();
        else
            try {
                KeepAside(journalPath); // damage: kept for a look, never acted on
            } catch (const EFileError&) {
            }
    }
    // Without an intact journal the check-in never counted: its temporary files are
    // unreferenced. With one, every temporary file it named has been renamed by now.
    if (DIR* dir = opendir(projectFolder.c_str())) {
        // Leftovers are deleted only after the replay has renamed the files the journal names,
        // since those names also contain TempMarker and would otherwise be lost.
        std::vector<std::string> leftovers;
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name.find(TempMarker) != std::string::npos)
                leftovers.push_back(projectFolder + name);
        }
        closedir(dir);
        for (const std::string& path : leftovers)
            io::Unlink(path);
    }
    // The journal is removed last, so a stop anywhere above leaves it to be replayed again; a
    // journal that failed to read is removed here as well.
    if (PathExists(journalPath)) {
        io::Unlink(journalPath);
        io::SyncFolder(projectFolder);
    }
}
