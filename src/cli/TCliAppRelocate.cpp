// quarvel-cli relocate OLD NEW: the working files of a project that were in folder OLD are
// now in folder NEW (the folder was moved, renamed or is mounted elsewhere).
#include "cli/TCliApp.h"

#include "repository/TProjects.h"
#include "repository/WorkingFolders.h"

#include <vector>

int TCliApp::Relocate(const Args& a)
{
    if (a.size() != 2 || a[0].empty() || a[1].empty())
        return Usage("relocate takes the old folder and the new folder");
    const std::string from = AbsolutePath(a[0]);
    const std::string to = AbsolutePath(a[1]);

    // The current project when it has files there; otherwise the one project that has.
    auto holds = [&](const TProject* project) {
        for (int32_t i = 0; i < project->FileCount(); ++i)
            if (IsInFolder(project->Files(i)->FileName, from))
                return true;
        return false;
    };
    TProject* project = Repo->Current();
    if (!project || !holds(project)) {
        std::vector<TProject*> holders;
        std::string names;
        for (int32_t i = 0; i < Repo->Count(); ++i) {
            if (holds(Repo->Projects(i))) {
                holders.push_back(Repo->Projects(i));
                names += (names.empty() ? "[" : ", [") + Repo->Projects(i)->Name + "]";
            }
        }
        if (holders.empty())
            return Fail("no project has files in " + from);
        if (holders.size() > 1)
            return Fail("files in " + from + " belong to several projects (" + names +
                        "): open the one to relocate first");
        project = holders.front();
    }
    int32_t count = 0;
    for (int32_t i = 0; i < project->FileCount(); ++i)
        count += IsInFolder(project->Files(i)->FileName, from) ? 1 : 0;
    if (!project->Relocate(from, to))
        return 1; // the reason is on standard error
    Out << project->Name << '\t' << count << '\t' << to << '\n';
    return 0;
}
