/*
 * Builds a git fast-import stream from a project's history in three passes. First every distinct
 * pair of file and recorded path across all check-ins gets one export path, unique over the whole
 * history. Then each file's versions are rebuilt in one walk and written as marked blobs, indexed
 * by check-in position and file. Last, each check-in becomes a commit whose file changes refer to
 * those marks, followed by a tag per label and the closing done command.
 */
#include "repository/TGitExport.h"

#include "platform/TDateTime.h"
#include "repository/TLabels.h"
#include "repository/TProject.h"

#include <cstdio>
#include <ctime>
#include <map>
#include <ostream>
#include <set>

namespace {

// "<seconds since the epoch> <+hhmm>" of a local TDateTime.
std::string GitTime(TDateTime date)
{
    const std::time_t t = platform::DateTimeToUnix(date);
    std::tm local{};
    localtime_r(&t, &local);
    // tm_gmtoff is seconds east of UTC; as minutes it splits into hours and minutes, e.g. -19800 s
    // gives -330, written "-0530".
    const long offset = local.tm_gmtoff / 60;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%lld %c%02ld%02ld", static_cast<long long>(t), offset < 0 ? '-' : '+',
                  (offset < 0 ? -offset : offset) / 60, (offset < 0 ? -offset : offset) % 60);
    return buf;
}

void Data(std::ostream& out, const std::string& bytes)
{
    // The exact-length data form: the byte count, the bytes as they are, then a newline, so
    // contents may hold any byte.
    out << "data " << bytes.size() << '\n';
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out << '\n';
}

} // namespace

std::string TGitExport::QuotePath(const std::string& path)
{
    std::string quoted = "\"";
    for (unsigned char c : path) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            quoted += buf;
        } else {
            quoted += static_cast<char>(c);
        }
    }
    return quoted + "\"";
}

std::string TGitExport::TagName(const std::string& label)
{
    std::string name;
    for (unsigned char c : label) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '_' || c == '-' || c >= 0x80;
        name += plain ? static_cast<char>(c) : '-';
    }
    // No leading '.' or '-', no "..", no ending '.' or ".lock".
    while (!name.empty() && (name.front() == '.' || name.front() == '-'))
        name.erase(0, 1);
    // Each pass shortens a run of dots by one, so "a...b" becomes "a.b" after two passes.
    for (size_t at; (at = name.find("..")) != std::string::npos;)
        name.replace(at, 2, ".");
    while (!name.empty() && name.back() == '.')
        name.pop_back();
    // Appending '_' keeps a name such as "v1.lock" from ending in ".lock".
    if (name.size() >= 5 && name.compare(name.size() - 5, 5, ".lock") == 0)
        name += "_";
    // A label with nothing left, e.g. "...", still gets a tag name.
    return name.empty() ? "label" : name;
}

void TGitExport::Write(TProject& project, std::ostream& out, TProjectExport::TLayout layout)
{
    if (!project.HistoryLoaded())
        project.LoadHistory();
    const int32_t count = project.HistoryCount();

    // One path per file and recorded working path, unique over the whole history, so a path
    // never stands for two files at once.
    std::vector<TProjectState::TFileAt> named;
    std::set<std::pair<int32_t, std::string>> seen;
    for (int32_t i = 0; i < count; ++i)
        for (const TpjHisRec& r : project.Histories(i)->Records())
            if (seen.insert({r.FileId, r.FileName}).second)
                named.push_back({r.FileId, r.FileName, i});
    std::map<std::pair<int32_t, std::string>, std::string> pathOf;
    {
        // RelativePaths keys by identifier: ask once per distinct (file, path) pair, giving
        // each pair a key of its own, and keep the paths unique across all of them.
        std::vector<TProjectState::TFileAt> keyed = named;
        std::map<int32_t, std::pair<int32_t, std::string>> back;
        // Each pair's index in keyed becomes its identifier for RelativePaths, and back maps the
        // index to the pair, so one file with two recorded paths gets two separate paths.
        for (size_t k = 0; k < keyed.size(); ++k) {
            back[static_cast<int32_t>(k)] = {keyed[k].FileId, keyed[k].Path};
            keyed[k].FileId = static_cast<int32_t>(k);
        }
        // Virtual folders are looked up by the real identifiers.
        std::map<int32_t, std::string> paths;
        if (layout == TProjectExport::TLayout::VirtualFolders) {
            // A path belongs to the first file that has it; the same file keeps it when its
            // working path changes (a relocated folder).
            std::map<std::string, int32_t> owner;
            for (const auto& f : named) {
                std::string p = TProjectExport::RelativePaths(project, {f}, layout).begin()->second;
                // A path already owned by a different file gets "~" and the identifier appended,
                // e.g. file 7 clashing on p is given "p~7".
                if (auto o = owner.find(p); o != owner.end() && o->second != f.FileId)
                    p += "~" + std::to_string(f.FileId);
                owner.emplace(p, f.FileId);
                pathOf[{f.FileId, f.Path}] = p;
            }
        } else {
            paths = TProjectExport::RelativePaths(project, keyed, layout);
            for (const auto& [k, p] : paths)
                pathOf[back[k]] = p;
        }
    }

    // Blobs: every version a check-in made, rebuilt file by file in one walk each.
    std::map<std::pair<int32_t, int32_t>, long> blobOf; // (position, file) -> mark
    long mark = 0;
    std::set<int32_t> ids;
    for (const auto& f : named)
        ids.insert(f.FileId);
    for (int32_t id : ids) {
        std::exception_ptr error;
        project.WalkVersions(
            id, true,
            [&](const TProject::TWalkedVersion& v) {
                if (v.Error) {
                    error = v.Error;
                    return false;
                }
                if (!v.Content)
                    return true;
                // Only versions with content get a blob; keying the mark by check-in position lets
                // each commit find the blob that check-in made.
                blobOf[{v.History, id}] = ++mark;
                out << "blob\nmark :" << mark << '\n';
                Data(out, *v.Content);
                return true;
            },
            -1,
            [&](int32_t position, bool before) {
                if (before)
                    return false;
                const TpjHistory* h = project.Histories(position);
                const int32_t k = h->IndexOfFile(id);
                return k >= 0 && h->Record(k).Action.compare(0, 6, ActionDelete) != 0;
            });
        // The first error stops this file's walk and is rethrown here, so no commit is written
        // after it.
        if (error)
            std::rethrow_exception(error);
    }

    // Commits, oldest first.
    std::map<int32_t, std::string> current; // file -> its path in the tree now
    std::map<int32_t, long> commitOf;
    for (int32_t i = 0; i < count; ++i) {
        const TpjHistory* h = project.Histories(i);
        commitOf[i] = ++mark;
        std::string message;
        for (const std::string& line : h->Remark)
            message += line + "\n";
        out << "commit refs/heads/main\nmark :" << mark << "\ncommitter Quarvel <quarvel@localhost> "
            << GitTime(h->Date) << '\n';
        Data(out, message);
        for (const TpjHisRec& r : h->Records()) {
            const std::string word = r.Action.substr(0, 6);
            auto was = current.find(r.FileId);
            // Deleting a file not in the tree writes nothing; otherwise its current path is
            // removed and forgotten.
            if (word == ActionDelete) {
                if (was != current.end()) {
                    out << "D " << QuotePath(was->second) << '\n';
                    current.erase(was);
                }
                continue;
            }
            auto blob = blobOf.find({i, r.FileId});
            if (blob == blobOf.end())
                continue; // an entry of no known kind changes nothing
            const std::string& path = pathOf[{r.FileId, r.FileName}];
            // When the file's export path differs from its last one, the old path is deleted
            // first, so the file is not left at both.
            if (was != current.end() && was->second != path)
                out << "D " << QuotePath(was->second) << '\n';
            out << "M 100644 :" << blob->second << ' ' << QuotePath(path) << '\n';
            current[r.FileId] = path;
        }
        out << '\n';
    }

    std::set<std::string> tags;
    for (const TLabels::TLabel& label : TLabels::Read(project)) {
        // Labels at positions outside the history have no commit to point at and are skipped.
        if (label.Position < 0 || label.Position >= count)
            continue;
        std::string tag = TGitExport::TagName(label.Name);
        // Clashing tag names get "-2", "-3" and so on, e.g. labels "v/1" and "v:1" both give
        // "v-1", and the second becomes "v-1-2".
        for (int n = 2; tags.count(tag); ++n)
            tag = TGitExport::TagName(label.Name) + "-" + std::to_string(n);
        tags.insert(tag);
        out << "reset refs/tags/" << tag << "\nfrom :" << commitOf[label.Position] << "\n\n";
    }
    out << "done\n";
}
