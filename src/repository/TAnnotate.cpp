#include "repository/TAnnotate.h"

#include "diff/TDiffClass.h"
#include "diff/TLineIndex.h"
#include "diff/TextLines.h"
#include "repository/ERepositoryError.h"
#include "repository/TProject.h"
#include "repository/TProjectState.h"
#include "repository/TProjects.h"
#include "repository/TRepoLock.h"

#include <string_view>

TAnnotate::TResult TAnnotate::Run(TProject& project, int32_t fileId, int32_t position)
{
    // The version and the reports are read as one state: no writer between them.
    TRepoLock::TGuard lock(project.Owner->Lock());
    project.Owner->Refresh();
    TResult result;
    bool isText = true;
    const std::optional<std::string> version = TProjectState::VersionAt(project, fileId, position, isText);
    if (!version)
        throw ERepositoryError("The file has no version at check-in " +
                               std::to_string(project.HistoryCount() - position) + " of project [" +
                               project.Name + "].");
    result.IsText = isText;
    if (!isText)
        return result;
    const TLineIndex index(*version);
    const size_t n = index.size();
    result.Lines.reserve(n);
    for (size_t i = 0; i < n; ++i)
        result.Lines.emplace_back(index[i]);
    result.Positions.assign(n, -1);

    // Each line of the version is a view of length 0 into `marks`, at its own offset; the
    // reports are applied to these views exactly as a rebuild applies them to the text, so
    // a view that survives a step is a line that came from the older text, and a line that
    // is gone after a step was written by that step's check-in. Lines the reports put in
    // (old texts) point elsewhere and are replaced by `other`.
    const std::vector<char> marks(n + 1);
    static const char other = 0;
    std::vector<std::string_view> lines(n);
    for (size_t i = 0; i < n; ++i)
        lines[i] = std::string_view(marks.data() + i, 0);
    std::vector<char> open(n, 1), seen(n);
    size_t remaining = n;
    auto attribute = [&](int32_t at, const std::vector<char>* kept) {
        for (size_t k = 0; k < n; ++k)
            if (open[k] && !(kept && (*kept)[k])) {
                open[k] = 0;
                result.Positions[k] = at;
                --remaining;
            }
    };

    for (int32_t i = TProjectState::LatestEntryAt(project, fileId, position); i >= 0 && remaining > 0; --i) {
        if (i < project.RebuildableFrom())
            break; // older reports are not trusted: those lines stay unknown
        const TpjHistory* h = project.Histories(i);
        const int32_t k = h->IndexOfFile(fileId);
        if (k < 0)
            continue;
        const std::string_view action = h->Record(k).Action;
        const std::string_view word = action.substr(0, 6);
        if (word == ActionAdd || (word == ActionChange && action.substr(6, 6) == ActionBackup)) {
            // Added here, or the older content was not text: every line left is this one's.
            attribute(i, nullptr);
            break;
        }
        if (word != ActionChange)
            continue;
        TDiffClass::ApplyReport(lines, SplitTextLineViews(action.substr(6)));
        std::fill(seen.begin(), seen.end(), 0);
        for (std::string_view& line : lines) {
            if (line.data() >= marks.data() && line.data() < marks.data() + n)
                seen[static_cast<size_t>(line.data() - marks.data())] = 1;
            else
                line = std::string_view(&other, 0);
        }
        attribute(i, &seen);
    }
    return result;
}
