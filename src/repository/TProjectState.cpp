/*
 * Rebuilds a project's state at a check-in position by reading its history records, without
 * changing the project. FilesAt replays every record up to the position, oldest first. VersionAt
 * uses LatestEntryAt to find the check-in that made the file's version, then asks the project's
 * store for it. PositionAtDate, CheckInCaption and CommentFirstLine give the position and text the
 * front ends show.
 */
#include "repository/TProjectState.h"

#include "platform/FileHelpers.h"
#include "repository/TProject.h"

#include <algorithm>
#include <map>

std::vector<TProjectState::TFileAt> TProjectState::FilesAt(const TProject& project, int32_t position)
{
    std::vector<TFileAt> files;
    // Negative or too large positions give an empty list rather than reading outside the history.
    if (position < 0 || position >= project.HistoryCount())
        return files;
    // The latest entry of every file, walking the check-ins oldest first.
    std::map<int32_t, TFileAt> latest;
    std::map<int32_t, bool> deleted;
    for (int32_t i = 0; i <= position; ++i) {
        const TpjHistory* h = project.Histories(i);
        for (int32_t k = 0; k < h->Count(); ++k) {
            const std::string word = h->ActionWord(k);
            const int32_t id = h->FileIdAt(k);
            if (word == ActionDelete) {
                // A later add or change clears this mark, so a file deleted and then added again
                // is listed. A file added at 0 and deleted at 2 stays in latest but is left out
                // for any position from 2 on.
                deleted[id] = true;
            } else if (word == ActionAdd || word == ActionChange) {
                deleted[id] = false;
                latest[id] = {id, h->FileNameAt(k), i};
            }
        }
    }
    // std::map iterates in key order, which is what makes the result come out in identifier order.
    for (auto& [id, file] : latest)
        if (!deleted[id])
            files.push_back(std::move(file));
    return files;
}

int32_t TProjectState::LatestEntryAt(const TProject& project, int32_t fileId, int32_t position)
{
    // Positions past the end are clamped to the newest check-in; a negative position skips the
    // loop and gives -1.
    for (int32_t i = std::min(position, project.HistoryCount() - 1); i >= 0; --i)
        if (project.Histories(i)->IndexOfFile(fileId) >= 0)
            return i;
    return -1;
}

std::optional<std::string> TProjectState::VersionAt(TProject& project, int32_t fileId, int32_t position,
                                                    bool& isText)
{
    isText = true;
    const int32_t count = project.HistoryCount();
    if (position < 0 || position >= count)
        return std::nullopt;
    const int32_t entry = LatestEntryAt(project, fileId, position);
    if (entry < 0)
        return std::nullopt;
    const TpjHistory* made = project.Histories(entry);
    if (made->ActionWord(made->IndexOfFile(fileId)) == ActionDelete)
        return std::nullopt;
    // The same version is the one just before the next check-in that touched the file, when
    // there is one; asking for that one keeps the answer right should another process have
    // added check-ins meanwhile.
    const TpjHistory* next = nullptr;
    for (int32_t i = position + 1; i < count && !next; ++i)
        if (project.Histories(i)->IndexOfFile(fileId) >= 0)
            next = project.Histories(i);
    std::optional<std::string> version =
        next ? project.GetVersion(next, fileId, true, isText) : project.GetVersion(made, fileId, false, isText);
    // Whether the content itself is text (a version kept as a backup may well be).
    if (version)
        isText = platform::IsTextContent(*version);
    return version;
}

int32_t TProjectState::PositionAtDate(const TProject& project, TDateTime date)
{
    int32_t found = -1;
    // Every check-in is scanned, so the result is the highest index whose date is not later, even
    // if dates are out of order.
    for (int32_t i = 0; i < project.HistoryCount(); ++i)
        if (project.Histories(i)->Date <= date)
            found = i;
    return found;
}

std::string TProjectState::CheckInCaption(const TProject& project, int32_t position)
{
    // Numbers count from the newest: with 5 check-ins, position 4 is "check-in 1" and position 0
    // is "check-in 5".
    return "check-in " + std::to_string(project.HistoryCount() - position) + ", " +
           platform::FormatDateTime(project.Histories(position)->Date);
}

std::string TProjectState::CommentFirstLine(const TProject& project, int32_t position)
{
    const auto& remark = project.Histories(position)->Remark;
    for (const std::string& line : remark) {
        std::string text = line;
        // Tabs and line breaks become spaces, so a line holding only whitespace is skipped and the
        // first other line is returned trimmed.
        for (char& c : text)
            if (c == '\t' || c == '\r' || c == '\n')
                c = ' ';
        const size_t b = text.find_first_not_of(' ');
        if (b != std::string::npos)
            return text.substr(b, text.find_last_not_of(' ') - b + 1);
    }
    return {};
}
