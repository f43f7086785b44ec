/*
 * Turns what is known about the check files beside the catalogue and each history file into lines
 * for a sink, each flagged as a problem or as a note only. Catalogue reads the catalogue through
 * TCatalogueCheck and reports a read failure, then a missing, damaged or mismatched check file,
 * then the repository's own unreadable flag. History maps the project's history check state the
 * same way. Neither says anything when the checked file itself does not exist or when its check
 * agrees.
 */
#include "cli/TCheckFileFindings.h"

#include "platform/FileHelpers.h"
#include "repository/TCatalogueCheck.h"
#include "repository/TProjects.h"

void TCheckFileFindings::Catalogue(TProjects& repo, const TSink& sink)
{
    const std::string path = repo.CatalogueFile();
    // Without a catalogue file there is nothing to judge, so not even a missing check file is
    // reported.
    if (!platform::FileExists(path))
        return;
    std::string data;
    TCatalogueCheck::TVerdict verdict;
    try {
        // A read failure ends the findings: without a verdict nothing can be said about the check
        // file or the records.
        verdict = TCatalogueCheck::ReadJudged(repo, data);
    } catch (const std::exception& e) {
        sink("Catalogue cannot be read: " + path + ": " + e.what(), true);
        return;
    }
    const std::string check = TCatalogueCheck::PathBeside(path);
    switch (verdict) {
    case TCatalogueCheck::TVerdict::NoCheck:
        // The only catalogue finding passed with false: it is told to the user but not counted as
        // a problem.
        sink("Catalogue has no check file (" + check + "): its contents are unproven", false);
        break;
    case TCatalogueCheck::TVerdict::Damaged:
        sink("Catalogue check file is damaged (rewritten with the next change): " + check, true);
        break;
    case TCatalogueCheck::TVerdict::Mismatch:
        sink("Catalogue does not match its check file " + check +
                 ": it was changed after it was written (damaged); it is kept aside with the next change",
             true);
        break;
    case TCatalogueCheck::TVerdict::Matches:
        break;
    }
    // A mismatch already says the catalogue is damaged and kept aside with the next change, so the
    // unreadable finding is skipped then and the same outcome is not reported twice.
    if (verdict != TCatalogueCheck::TVerdict::Mismatch && repo.CatalogueUnreadable())
        sink("Catalogue cannot be read whole (bytes after its last project record, a project count that "
             "disagrees with its records, or a damaged record); it is kept aside with the next change: " + path,
             true);
}

void TCheckFileFindings::History(const TProject& project, const std::string& where, const TSink& sink)
{
    // No history file, nothing to prove, so nothing is said.
    if (!platform::FileExists(project.HistoryPath()))
        return;
    switch (project.HistoryCheckState()) {
    // As with the catalogue, a missing check file is the one history finding that is not a
    // problem.
    case TProject::THistoryCheck::Missing:
        sink(where + "the history has no check file (" + project.HistoryCheckPath() +
                 "): its versions are unproven",
             false);
        break;
    case TProject::THistoryCheck::Damaged:
        sink(where + "the history's check file is damaged, its versions are unproven (rebuilt when the project "
                     "is opened): " + project.HistoryCheckPath(),
             true);
        break;
    case TProject::THistoryCheck::Disagrees:
        sink(where + "the history does not match its check file " + project.HistoryCheckPath() +
                 "; opening the project proves its versions by their checksums and rebuilds the check file",
             true);
        break;
    case TProject::THistoryCheck::Agrees:
        break;
    }
}
