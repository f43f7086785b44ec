/*
 * Starts each repository write by holding the repository lock, through the FGuard member, for the
 * object's lifetime and refreshing the model from disk before anything is written. The project
 * form refreshes only when the model is stale or the caller passed a snapshot. It then compares
 * the caller's view of the named files with the refreshed project and keeps in FIds only those
 * whose state did not change, reporting the rest. If the project has vanished, FProjectGone is set
 * and FIds is emptied, so the operation acts on nothing.
 */
#include "repository/TRepoWrite.h"

#include "platform/TPrompter.h"
#include "repository/TProjects.h"

#include <unordered_map>

namespace {

// The word used in the left-out report; any other state value gives "?".
const char* StateText(TpjFileState state)
{
    switch (state) {
    case fsNew: return "New";
    case fsOut: return "Out";
    case fsDelete: return "Delete";
    case fsIn: return "In";
    }
    return "?";
}

} // namespace

TRepoWrite::TRepoWrite(TProjects& root) : FGuard(root.Lock())
{
    root.Refresh();
}

TRepoWrite::TSeen TRepoWrite::Seen(const TProject& project, const std::vector<int32_t>& ids)
{
    // Indexes the project's files by id and records only the named ids it finds, so an id absent
    // from the project has no entry.
    TSeen seen;
    if (ids.empty())
        return seen;
    std::unordered_map<int32_t, const TpjFile*> files;
    for (int32_t i = 0; i < project.FileCount(); ++i)
        files.emplace(project.Files(i)->Id, project.Files(i));
    for (int32_t id : ids)
        if (auto it = files.find(id); it != files.end())
            seen.emplace(id, TSeenFile{it->second->State, it->second->FileName});
    return seen;
}

TRepoWrite::TRepoWrite(TProject& project, const std::vector<int32_t>& ids, const TSeen* given)
    : FGuard(project.Owner->Lock()), FIds(ids)
{
    TProjects& root = *project.Owner;
    const bool stale = root.IsStale();
    // If the model is fresh and there is no caller snapshot, there is nothing to compare, so the
    // ids are kept as given.
    if (!stale && !given)
        return;
    // What the caller saw of the files it named, to tell afterwards what changed under it.
    const TSeen seen = given ? *given : Seen(project, ids);
    // The name is copied before Refresh because the project may no longer be in the catalogue
    // afterwards.
    const std::string name = project.Name;
    root.Refresh();
    TPrompter* prompter = root.Prompter();
    if (!root.Holds(&project)) {
        FProjectGone = true;
        FIds.clear();
        if (prompter)
            prompter->ShowError("", "Project [" + name +
                                        "] was deleted by another Quarvel process; nothing was done.");
        return;
    }
    if (seen.empty())
        return;
    std::unordered_map<int32_t, const TpjFile*> files;
    for (int32_t i = 0; i < project.FileCount(); ++i)
        files.emplace(project.Files(i)->Id, project.Files(i));
    std::vector<int32_t> kept;
    for (int32_t id : ids) {
        auto before = seen.find(id);
        // An id the caller named but that was not in the project before has no earlier state to
        // compare, so it is kept unchecked.
        if (before == seen.end()) {
            kept.push_back(id);
            continue;
        }
        auto now = files.find(id);
        // For example, id 7 seen as Out and now In gives "<path>: now In" and is left out of FIds.
        if (now == files.end())
            FLeftOut.push_back(before->second.Path + ": no longer in the project");
        else if (now->second->State != before->second.State)
            FLeftOut.push_back(before->second.Path + ": now " + StateText(now->second->State));
        else
            kept.push_back(id);
    }
    FIds = std::move(kept);
    if (!FLeftOut.empty() && prompter) {
        std::string text = "Project [" + project.Name +
                           "] was changed by another Quarvel process meanwhile. These files were "
                           "left as they are:";
        for (const std::string& line : FLeftOut)
            text += "\r" + line;
        prompter->ShowError("", text);
    }
}
