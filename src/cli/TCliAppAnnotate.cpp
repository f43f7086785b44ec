// quarvel-cli annotate FILE [INDEX]: each line of a version with the check-in that last
// changed it.
#include "cli/TCliApp.h"

#include "platform/TDateTime.h"
#include "repository/TAnnotate.h"
#include "repository/TProjectState.h"
#include "repository/TProjects.h"

#include <ostream>
#include <unordered_map>

int TCliApp::Annotate(const Args& a)
{
    if (a.empty() || a.size() > 2)
        return Usage("annotate takes FILE and an optional check-in INDEX");
    TProject* project = CurrentProject();
    if (!project)
        return 1;
    if (!project->HistoryLoaded())
        project->LoadHistory();
    const int32_t id = HistoryFileId(project, a[0]);
    if (id < 0)
        return 1;
    int32_t position = project->HistoryCount() - 1;
    if (a.size() == 2 && (position = HistoryPosition(project, a[1])) < 0)
        return 1;
    const TAnnotate::TResult result = TAnnotate::Run(*project, id, position);
    if (!result.IsText)
        return Fail(AbsolutePath(a[0]) + " is not a text file at that check-in");
    // One line per line of the file: index, date, first comment line, the line itself.
    std::unordered_map<int32_t, std::string> heads;
    std::string text;
    for (size_t i = 0; i < result.Lines.size(); ++i) {
        const int32_t p = result.Positions[i];
        auto head = heads.find(p);
        if (head == heads.end()) {
            std::string h = p < 0 ? std::string("?\t\t")
                                  : std::to_string(project->HistoryCount() - p) + "\t" +
                                        platform::FormatDateTime(project->Histories(p)->Date) + "\t" +
                                        TProjectState::CommentFirstLine(*project, p);
            head = heads.emplace(p, h + "\t").first;
        }
        text += head->second;
        text += result.Lines[i];
        text += '\n';
    }
    Out << text;
    Out.flush();
    return Out ? 0 : Fail("cannot write to standard output");
}

int32_t TCliApp::HistoryFileId(TProject* project, const std::string& name)
{
    // A file is found by its working path while the project holds it, else by the paths
    // its check-ins recorded (the newest such entry).
    const std::string path = AbsolutePath(name);
    if (TpjFile* f = project->FindFileByPath(path))
        return f->Id;
    for (int32_t h = project->HistoryCount() - 1; h >= 0; --h)
        for (const auto& r : project->Histories(h)->Records())
            if (r.FileName == path)
                return r.FileId;
    Fail("project [" + project->Name + "] has no history of " + path);
    return -1;
}
