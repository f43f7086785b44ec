/*
 * Checks a repository without writing to it and counts what it finds. Verify goes through the
 * catalogue first, then through each project in turn: its stored copies, its history file, the
 * checksum of each stored copy, and every before and after version of every file its history
 * names. RebuildAll first rebuilds these versions in one walk per file and keeps them by check-in,
 * file and side. RebuildOne then rebuilds alone any version the walk left out. Each problem goes
 * to the sink and raises counts.Problems once, while findings that are not problems are passed on
 * without being counted.
 */
#include "cli/TRepositoryVerifier.h"

#include "cli/TCheckFileFindings.h"
#include "platform/FileHelpers.h"
#include "repository/ItemEncoding.h"
#include "repository/TProjects.h"
#include "repository/TXxHash64.h"

#include <exception>
#include <optional>
#include <set>

namespace {

constexpr const char* CatalogueSignature = "{D11C374C-1C83-4EFF-BA08-4076386DB2A8}";
constexpr const char* HistorySignature = "{382B4703-964C-4E47-9AA8-AA50AA9C1621}";

// Takes the text after the twelve characters "ChangeBackup" as the backup path, so
// "ChangeBackup/a/b.bak" gives "/a/b.bak". An action that is exactly "ChangeBackup", or any other
// action, gives an empty string, which Verify treats as no backup.
std::string BackupPathOf(const std::string& action)
{
    // "Change" + "Backup" + the full path of the backup copy.
    if (action.size() > 12 && action.compare(0, 6, "Change") == 0 && action.compare(6, 6, "Backup") == 0)
        return action.substr(12);
    return {};
}

} // namespace

void TRepositoryVerifier::VerifyHeader(const std::string& path, const char* signature, int maxVersion,
                                       int loadedCount, const char* what, const TProblemSink& problem,
                                       TVerifyCounts& counts)
{
    // A missing file is not reported here: the header is checked only when the file exists.
    if (!platform::FileExists(path))
        return;
    try {
        TMemoryStream stream(platform::ReadWholeFile(path));
        // The fields are read in order: signature, version, then declared record count. A wrong
        // signature or a version that is too high stops the check before the later fields are
        // read.
        if (ReadStr(stream) != signature) {
            problem(std::string(what) + " has an unknown signature: " + path);
            ++counts.Problems;
            return;
        }
        int version = ReadInt(stream);
        if (version > maxVersion) {
            problem(std::string(what) + " has version " + std::to_string(version) + ": " + path);
            ++counts.Problems;
            return;
        }
        int declared = ReadInt(stream);
        if (declared != loadedCount) {
            problem(std::string(what) + " declares " + std::to_string(declared) + " records but " +
                    std::to_string(loadedCount) + " could be read: " + path);
            ++counts.Problems;
        }
    } catch (const std::exception& e) {
        problem(std::string(what) + " cannot be read: " + path + ": " + e.what());
        ++counts.Problems;
    }
}

void TRepositoryVerifier::VerifyStoredCopies(TProject& project, const std::string& where,
                                            const TProblemSink& report)
{
    for (int f = 0; f < project.FileCount(); ++f) {
        const TpjFile* file = project.Files(f);
        // The newest check-in of the file decides: an older sum is of an older version.
        int h = project.HistoryCount() - 1;
        while (h >= 0 && project.Histories(h)->IndexOfFile(file->Id) < 0)
            --h;
        if (h < 0)
            continue;
        const TVersionSum* sum = project.Histories(h)->SumOf(file->Id);
        // A missing stored copy was already reported by Verify, and a check-in without an after
        // sum leaves nothing to compare, so both cases are skipped.
        if (!sum || !sum->HasAfter || !platform::FileExists(file->StoredPath()))
            continue;
        try {
            if (TXxHash64::Hash(platform::ReadWholeFile(file->StoredPath())) != sum->After)
                report(where + "the stored copy of " + file->FileName +
                       " does not match the version recorded at check-in " +
                       std::to_string(project.HistoryCount() - h) + ": " + file->StoredPath());
        } catch (const std::exception& e) {
            report(where + "the stored copy of " + file->FileName + " cannot be read: " + e.what());
        }
    }
}

TRepositoryVerifier::TRebuilt TRepositoryVerifier::Outcome(TProject& project, const TProject::TWalkedVersion& v,
                                                            int32_t fileId)
{
    TRebuilt rebuilt;
    try {
        // A walk error is rethrown so that it lands in Error like any other failure.
        if (v.Error)
            std::rethrow_exception(v.Error);
        // The rebuild refuses a version that does not match its recorded sum.
        project.CheckVersionSum(v.History, fileId, v.Before, v.Content);
        rebuilt.Exists = v.Content != nullptr;
        const TVersionSum* sum = project.Histories(v.History)->SumOf(fileId);
        // Proved needs the sum of the side that was walked: HasBefore for a before version,
        // HasAfter for an after one.
        rebuilt.Proved = sum && (v.Before ? sum->HasBefore : sum->HasAfter);
    } catch (const std::exception& e) {
        rebuilt.Error = e.what();
    }
    return rebuilt;
}

std::map<TRepositoryVerifier::TVersionKey, TRepositoryVerifier::TRebuilt>
TRepositoryVerifier::RebuildAll(TProject& project, const TProgressSink& progress)
{
    // Every file the history names, each rebuilt in one walk from its newest check-in back.
    std::vector<int32_t> fileIds;
    // seen keeps each file id once, in the order first met going from the newest check-in back.
    std::set<int32_t> seen;
    for (int h = project.HistoryCount() - 1; h >= 0; --h)
        for (const TpjHisRec& rec : project.Histories(h)->Records())
            if (seen.insert(rec.FileId).second)
                fileIds.push_back(rec.FileId);
    int total = 0;
    for (int h = 0; h < project.HistoryCount(); ++h)
        total += 2 * project.Histories(h)->Count();
    int done = 0;
    std::map<TVersionKey, TRebuilt> versions;
    for (const int32_t fileId : fileIds) {
        try {
            project.WalkVersions(fileId, true, [&](const TProject::TWalkedVersion& v) {
                // The key holds the history's pointer, so the map is usable only while the
                // histories stay loaded; Verify reads it before ClearHistories.
                versions[{project.Histories(v.History), fileId, v.Before}] = Outcome(project, v, fileId);
                if (progress)
                    progress(project.Name, ++done, total);
                return true;
            });
        } catch (const std::exception&) {
            // The lock or a fresh reading of the repository failed: these versions are
            // rebuilt one at a time below, which reports the error for each.
        }
    }
    return versions;
}

TRepositoryVerifier::TRebuilt TRepositoryVerifier::RebuildOne(TProject& project, int position, int32_t fileId,
                                                              bool before)
{
    TRebuilt rebuilt;
    try {
        bool isText = true;
        std::optional<std::string> content = project.GetVersion(project.Histories(position), fileId, before, isText);
        // An empty optional means the version does not exist; isText is not read afterwards.
        rebuilt.Exists = content.has_value();
        const TVersionSum* sum = project.Histories(position)->SumOf(fileId);
        rebuilt.Proved = sum && (before ? sum->HasBefore : sum->HasAfter);
    } catch (const std::exception& e) {
        rebuilt.Error = e.what();
    }
    return rebuilt;
}

TVerifyCounts TRepositoryVerifier::Verify(TProjects& repo, const TProblemSink& problem, const TProgressSink& progress)
{
    TVerifyCounts counts;
    auto report = [&](const std::string& text) {
        ++counts.Problems;
        problem(text);
    };

    VerifyHeader(repo.CatalogueFile(), CatalogueSignature, 11, repo.Count(), "Catalogue", problem, counts);
    // Findings of TCheckFileFindings arrive with a flag, and only those flagged as problems are
    // counted.
    const auto checkFiles = [&](const std::string& text, bool isProblem) {
        if (isProblem)
            report(text);
        else
            problem(text);
    };
    TCheckFileFindings::Catalogue(repo, checkFiles);
    // -1 is accepted as meaning no current project; any other index must name a loaded project.
    if (repo.CurrentIndex < -1 || repo.CurrentIndex >= repo.Count())
        report("Catalogue: current project index " + std::to_string(repo.CurrentIndex) + " is out of range");

    for (int p = 0; p < repo.Count(); ++p) {
        TProject* project = repo.Projects(p);
        ++counts.Projects;
        const std::string where = "Project [" + project->Name + "]: ";

        for (int f = 0; f < project->FileCount(); ++f) {
            TpjFile* file = project->Files(f);
            ++counts.Files;
            if (!platform::FileExists(file->StoredPath()))
                report(where + "stored copy missing for " + file->FileName + ": " + file->StoredPath());
        }

        // A history that cannot be loaded ends this project's check after its stored copies, since
        // every later step reads the history.
        try {
            project->LoadHistory();
        } catch (const std::exception& e) {
            report(where + "history cannot be read: " + e.what());
            continue;
        }
        // Called after LoadHistory so that the declared count is compared with the check-ins
        // actually loaded.
        VerifyHeader(project->HistoryPath(), HistorySignature, 10, project->HistoryCount(),
                     (where + "history file").c_str(), problem, counts);
        TCheckFileFindings::History(*project, where, checkFiles);
        VerifyStoredCopies(*project, where, report);

        const auto versions = RebuildAll(*project, progress);
        for (int h = 0; h < project->HistoryCount(); ++h) {
            TpjHistory* history = project->Histories(h);
            ++counts.CheckIns;
            const std::string checkIn = where + "check-in " + std::to_string(project->HistoryCount() - h) + ": ";
            for (const TpjHisRec& rec : history->Records()) {
                const std::string backup = BackupPathOf(rec.Action);
                // A backup copy counts as present at its recorded path, or under its file name
                // alone in the project folder.
                if (!backup.empty() && !platform::FileExists(backup) &&
                    !platform::FileExists(project->ProjectFolder() + platform::ExtractFileName(backup)))
                    report(checkIn + "backup copy missing for " + rec.FileName + ": " + backup);
                for (bool before : {true, false}) {
                    auto found = versions.find({history, rec.FileId, before});
                    // Versions the walk did not store, for example after the walk failed, are
                    // rebuilt one at a time here.
                    TRebuilt rebuilt = found != versions.end() ? found->second : RebuildOne(*project, h, rec.FileId, before);
                    if (!rebuilt.Error.empty()) {
                        report(checkIn + "the version " + (before ? "before" : "after") + " of " + rec.FileName +
                               " cannot be rebuilt: " + rebuilt.Error);
                        continue;
                    }
                    // A version that does not exist, such as the before side of an addition, is
                    // neither counted nor reported.
                    if (rebuilt.Exists)
                        ++counts.Versions;
                    if (rebuilt.Exists && rebuilt.Proved)
                        ++counts.Proved;
                }
            }
        }
        // The current project's histories stay loaded, while every other project's are cleared
        // once its check is done.
        if (p != repo.CurrentIndex)
            project->ClearHistories();
    }
    return counts;
}
