// quarvel-cli restore FILE INDEX [--new]: a version becomes the working file's content.
#include "cli/TCliApp.h"

#include "repository/TProjects.h"
#include "repository/TVersionRestore.h"

int TCliApp::Restore(const Args& a)
{
    bool asNew = false;
    Args pos;
    // --new may stand anywhere among the arguments; all the others are taken as FILE and INDEX, in
    // that order.
    for (const auto& x : a) {
        if (x == "--new")
            asNew = true;
        else
            pos.push_back(x);
    }
    if (pos.size() != 2)
        return Usage("restore takes FILE INDEX and optionally --new");
    TProject* project = CurrentProject();
    if (!project)
        return 1;
    if (!project->HistoryLoaded())
        project->LoadHistory();
    // HistoryFileId also finds a file the project no longer holds, through the paths its check-ins
    // recorded.
    const int32_t id = HistoryFileId(project, pos[0]);
    if (id < 0)
        return 1;
    // The file and the index are both checked before any prompt, so a bad argument never leads to
    // a question.
    const int32_t position = HistoryPosition(project, pos[1]);
    if (position < 0)
        return 1;
    // Edits not checked in would be lost: ask first.
    if (const TpjFile* f = project->FindFile(id); f && (f->State == fsOut || f->State == fsNew))
        if (!Prompter->AskYesNo("Warning",
                                "Are you sure to restore the changed file? \rAll changes will be lost if you do so.",
                                TPromptIcon::Question, false))
            return Fail("nothing was restored");
    const TVersionRestore::TOutcome outcome = TVersionRestore::Restore(*project, id, position, asNew);
    // Leaving the project is the one outcome that --new can get round, so only its message gains
    // that hint.
    if (outcome.Result == TVersionRestore::TResult::LeftProject)
        return Fail(outcome.Message + " Use --new to restore it as a new file.");
    if (outcome.Result != TVersionRestore::TResult::Done)
        return Fail(outcome.Message);
    return 0;
}
