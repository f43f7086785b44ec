/*
 * Keeps a project's labels in a text file of their own. Parse turns the file's text into labels,
 * skipping lines it cannot read and checking each label against the check-in at its recorded
 * position and date, and Format turns labels back into text. Add and Remove each hold a TRepoWrite
 * while they read the file again, change the list and write it whole through Write, which then
 * notifies the owner.
 */
#include "repository/TLabels.h"

#include "platform/AtomicWrite.h"
#include "platform/FileHelpers.h"
#include "repository/TProject.h"
#include "repository/TProjects.h"
#include "repository/TRepoChange.h"
#include "repository/TRepoWrite.h"

#include <cmath>
#include <sys/stat.h>
#include <cstdio>
#include <cstdlib>

namespace {

// Dates are written to the microsecond of a day and compared within half of that.
constexpr double DateTolerance = 1e-9;

// Twelve decimals of a day and never an exponent: 45000.5 is written as 45000.500000000000.
std::string FormatDate(TDateTime date)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.12f", date);
    return buf;
}

// A comma becomes a point first. The whole text must be used and the value must be finite, so
// 45000,5 gives 45000.5, while 45000.5x, an empty text, inf and nan are refused.
bool ParseDate(const std::string& text, TDateTime& date)
{
    if (text.empty())
        return false;
    std::string t = text;
    for (char& c : t)
        if (c == ',')
            c = '.';
    char* end = nullptr;
    date = std::strtod(t.c_str(), &end);
    return end && *end == '\0' && std::isfinite(date);
}

} // namespace

std::string TLabels::PathOf(const TProject& project)
{
    return project.ProjectFolder() + FileName;
}

// Counts bytes, and bytes from 0x80 up pass. Tab is a control character, so a name can never split
// a line's three fields.
bool TLabels::ValidName(const std::string& name)
{
    if (name.empty() || name.size() > 200 || name.front() == ' ' || name.back() == ' ')
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}

// The first line must equal Header exactly once a trailing CR is removed; otherwise there are no
// labels, and empty text gives none. A later line is skipped when it has a bad position, date or
// name, or a name already taken by an earlier line, so the first of equal names wins.
std::vector<TLabels::TLabel> TLabels::Parse(const TProject& project, const std::string& text)
{
    std::vector<TLabel> labels;
    size_t at = 0;
    bool first = true;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        // After the last line this goes past the text's end, which ends the loop.
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (first) {
            first = false;
            if (line != Header)
                return {}; // not a labels file this program knows
            continue;
        }
        const size_t t1 = line.find('\t');
        const size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
        if (t2 == std::string::npos)
            continue;
        TLabel label;
        label.Name = line.substr(t2 + 1);
        const std::string position = line.substr(0, t1);
        char* stop = nullptr;
        const long p = std::strtol(position.c_str(), &stop, 10);
        if (position.empty() || *stop != '\0' || p < 0 || p > INT32_MAX ||
            !ParseDate(line.substr(t1 + 1, t2 - t1 - 1), label.Date) || !ValidName(label.Name) ||
            Find(labels, label.Name))
            continue;
        const bool matches = p < project.HistoryCount() &&
                             std::fabs(project.Histories(static_cast<int32_t>(p))->Date - label.Date) <= DateTolerance;
        label.Recorded = static_cast<int32_t>(p);
        label.Position = matches ? label.Recorded : -1;
        labels.push_back(std::move(label));
    }
    return labels;
}

// Writes Recorded and not Position, so a label that names no check-in keeps its position and date
// when the file is rewritten.
std::string TLabels::Format(const std::vector<TLabel>& labels)
{
    std::string text = std::string(Header) + "\n";
    for (const TLabel& l : labels)
        text += std::to_string(l.Recorded) + "\t" + FormatDate(l.Date) + "\t" + l.Name + "\n";
    return text;
}

std::vector<TLabels::TLabel> TLabels::Read(const TProject& project)
{
    const std::string path = PathOf(project);
    // Only a real file in the project folder: a link planted there would read labels from
    // anywhere (the next write replaces it with a file of its own).
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return Parse(project, platform::ReadWholeFile(path));
}

// A negative position yields nothing, so labels that name no check-in are never listed, not even
// when -1 is asked for.
std::vector<std::string> TLabels::NamesAt(const std::vector<TLabel>& labels, int32_t position)
{
    std::vector<std::string> names;
    for (const TLabel& l : labels)
        if (l.Position == position && position >= 0)
            names.push_back(l.Name);
    return names;
}

const TLabels::TLabel* TLabels::Find(const std::vector<TLabel>& labels, const std::string& name)
{
    for (const TLabel& l : labels)
        if (l.Name == name)
            return &l;
    return nullptr;
}

void TLabels::Write(TProject& project, const std::vector<TLabel>& labels)
{
    platform::WriteFileAtomic(PathOf(project), Format(labels), 0644);
    project.Owner->Notify(rcHistory);
}

// The name is checked before the lock is taken. Under the lock the history is loaded when needed,
// so the position is checked against every check-in. The file is also read again so labels others
// wrote meanwhile are kept. The stored date lets Parse notice a replaced history later.
TLabels::TResult TLabels::Add(TProject& project, const std::string& name, int32_t position)
{
    if (!ValidName(name))
        return TResult::BadName;
    TRepoWrite write(project);
    if (write.ProjectGone())
        return TResult::ProjectGone;
    if (!project.HistoryLoaded())
        project.LoadHistory();
    if (position < 0 || position >= project.HistoryCount())
        return TResult::NoCheckIn;
    std::vector<TLabel> labels = Read(project);
    if (Find(labels, name))
        return TResult::Taken;
    TLabel label;
    label.Name = name;
    label.Position = label.Recorded = position;
    label.Date = project.Histories(position)->Date;
    labels.push_back(std::move(label));
    Write(project, labels);
    return TResult::Done;
}

// The name is not checked, so a name Parse would drop is just not found; since Parse keeps names
// unique, the first match is the only one.
TLabels::TResult TLabels::Remove(TProject& project, const std::string& name)
{
    TRepoWrite write(project);
    if (write.ProjectGone())
        return TResult::ProjectGone;
    std::vector<TLabel> labels = Read(project);
    for (size_t i = 0; i < labels.size(); ++i)
        if (labels[i].Name == name) {
            labels.erase(labels.begin() + static_cast<long>(i));
            Write(project, labels);
            return TResult::Done;
        }
    return TResult::NotFound;
}

std::string TLabels::ResultText(TResult result, const std::string& name)
{
    switch (result) {
    case TResult::Done: return {};
    case TResult::BadName:
        return "A label name is 1 to 200 characters long, without control characters and without "
               "blanks at its ends.";
    case TResult::Taken: return "The label [" + name + "] already exists.";
    case TResult::NoCheckIn: return "There is no such check-in.";
    case TResult::NotFound: return "There is no label [" + name + "].";
    case TResult::ProjectGone: return "The project was deleted by another program.";
    }
    return {};
}
