// quarvel-cli label NAME [INDEX], label --delete NAME, labels.
#include "cli/TCliApp.h"

#include "platform/TDateTime.h"
#include "repository/TLabels.h"
#include "repository/TProjectState.h"
#include "repository/TProjects.h"

#include <ostream>

int TCliApp::Label(const Args& a)
{
    TProject* project = nullptr;
    // --delete is matched before the general check below, which would otherwise reject it as a
    // NAME beginning with '-'.
    if (a.size() == 2 && a[0] == "--delete") {
        if (!(project = CurrentProject()))
            return 1;
        const TLabels::TResult result = TLabels::Remove(*project, a[1]);
        return result == TLabels::TResult::Done ? 0 : Fail(TLabels::ResultText(result, a[1]));
    }
    // Names that are empty or begin with '-' are refused, so a mistyped option is not stored as a
    // label.
    if (a.empty() || a.size() > 2 || a[0].empty() || a[0][0] == '-')
        return Usage("label takes NAME and an optional check-in INDEX, or --delete NAME");
    if (!(project = CurrentProject()))
        return 1;
    if (!project->HistoryLoaded())
        project->LoadHistory();
    if (project->HistoryCount() == 0)
        return Fail("project [" + project->Name + "] has no check-ins to label");
    // Without INDEX the newest check-in is labelled: position HistoryCount()-1, shown as index 1.
    int32_t position = project->HistoryCount() - 1;
    if (a.size() == 2 && (position = HistoryPosition(project, a[1])) < 0)
        return 1;
    const TLabels::TResult result = TLabels::Add(*project, a[0], position);
    return result == TLabels::TResult::Done ? 0 : Fail(TLabels::ResultText(result, a[0]));
}

int TCliApp::Labels(const Args& a)
{
    if (!a.empty())
        return Usage("labels takes no arguments");
    TProject* project = CurrentProject();
    if (!project)
        return 1;
    if (!project->HistoryLoaded())
        project->LoadHistory();
    for (const TLabels::TLabel& l : TLabels::Read(*project)) {
        if (l.Position < 0) {
            // A label left without its check-in shows '-' in the index column, keeping the four
            // tab-separated columns.
            Out << l.Name << "\t-\t\t(its check-in is no longer in the history)\n";
            continue;
        }
        // The shown index counts back from the newest: with 10 check-ins, position 9 prints 1 and
        // position 0 prints 10.
        Out << l.Name << '\t' << (project->HistoryCount() - l.Position) << '\t'
            << platform::FormatDateTime(project->Histories(l.Position)->Date) << '\t'
            << TProjectState::CommentFirstLine(*project, l.Position) << '\n';
    }
    return 0;
}
