/*
 * Writes the files of a project as they stood at one history position into an empty folder on
 * disk. Export checks the target, asks TProjectState for the files and their contents at that
 * position, and takes each file's relative path from RelativePaths. Those paths follow either the
 * project's virtual folders or the working paths below the folder they all share. Folders are made
 * and entered one descriptor at a time, without following links, and each file is created new. A
 * version that cannot be read is noted in the result and passed over, while a disk error ends the
 * export with an exception.
 */
#include "repository/TProjectExport.h"

#include "platform/EFileError.h"
#include "repository/ERepositoryError.h"
#include "repository/TProject.h"

#include <cerrno>
#include <memory>
#include <optional>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using platform::EFileError;

namespace {

// Every separator starts a new part and empty parts are kept, because the loop also runs when at
// equals the size: "a\b\" gives "a", "b" and "", and an empty text gives one empty part.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find(separator, at);
        if (end == std::string::npos)
            end = text.size();
        parts.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

// The file-name part of a working path: after its last '/' or '\'.
std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder part with its trailing '/', or empty when the path has no '/'.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Owns one descriptor and closes it when destroyed; copying is deleted so that no descriptor is
// closed twice.
class TFd {
public:
    explicit TFd(int fd = -1) : FFd(fd) {}
    ~TFd()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return FFd; }

private:
    int FFd;
};

// Opens (making it when missing) the folder `name` inside the folder dirFd, never through
// a link.
int OpenSubFolder(int dirFd, const std::string& name, const std::string& shown)
{
    // EEXIST is accepted so that a folder made for an earlier file is entered again; O_NOFOLLOW
    // makes the open fail when the name is a link.
    if (::mkdirat(dirFd, name.c_str(), 0755) != 0 && errno != EEXIST)
        throw EFileError(EFileError::TKind::Create, shown, errno);
    const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        throw EFileError(EFileError::TKind::Open, shown, errno);
    return fd;
}

void WriteAll(int fd, const std::string& content, const std::string& shown)
{
    size_t done = 0;
    while (done < content.size()) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped, and a
        // call interrupted by a signal is retried.
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw EFileError(EFileError::TKind::Write, shown, errno);
        }
        done += static_cast<size_t>(n);
    }
}

} // namespace

// Empty names and "." or ".." become "_", so that no part can name the folder itself or climb out
// of the target.
std::string TProjectExport::SafeComponent(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return "_";
    std::string safe = name;
    for (char& c : safe)
        if (c == '/' || c == '\0')
            c = '_';
    return safe;
}

std::map<int32_t, std::string> TProjectExport::RelativePaths(const TProject& project,
                                                             const std::vector<TProjectState::TFileAt>& files,
                                                             TLayout layout)
{
    std::map<int32_t, std::string> paths;
    std::string common;
    // Characters are matched and then cut back to the last '/', so a partly shared name is not
    // shared: "/a/bc/" and "/a/bd/" match "/a/b", which becomes "/a/".
    if (layout == TLayout::WorkingPaths && !files.empty()) {
        common = FolderOf(files.front().Path);
        for (const auto& f : files) {
            const std::string folder = FolderOf(f.Path);
            size_t n = 0;
            while (n < common.size() && n < folder.size() && common[n] == folder[n])
                ++n;
            common = FolderOf(common.substr(0, n));
        }
    }
    std::set<std::string> taken;
    for (const auto& f : files) {
        std::string relative;
        if (layout == TLayout::VirtualFolders) {
            const TpjFile* file = project.FindFile(f.FileId);
            std::vector<std::string> folders = file ? Split(file->Folder, '\\') : std::vector<std::string>{};
            // The first name is the top folder (the project itself); a folder path ends with
            // '\', which leaves an empty last part.
            for (size_t i = 1; i + 1 < folders.size(); ++i)
                relative += SafeComponent(folders[i]) + "/";
        } else {
            // Only the folders below the shared folder are kept; the empty last part left by the
            // trailing '/' is skipped.
            for (const std::string& part : Split(FolderOf(f.Path).substr(common.size()), '/'))
                if (!part.empty())
                    relative += SafeComponent(part) + "/";
        }
        std::string name = SafeComponent(BaseName(f.Path));
        // A path already taken gets the file id added: a second "x.txt" with id 7 in the same
        // folder becomes "x.txt~7".
        if (taken.count(relative + name))
            name += "~" + std::to_string(f.FileId);
        taken.insert(relative + name);
        paths[f.FileId] = relative + name;
    }
    return paths;
}

TProjectExport::TResult TProjectExport::Export(TProject& project, int32_t position, const std::string& targetFolder,
                                               TLayout layout)
{
    if (!project.HistoryLoaded())
        project.LoadHistory();
    // A trailing '/' is added so that the names shown in errors join onto the target.
    const std::string target = targetFolder.empty() || targetFolder.back() == '/' ? targetFolder : targetFolder + "/";
    if (::mkdir(target.c_str(), 0755) != 0 && errno != EEXIST)
        throw EFileError(EFileError::TKind::Create, target, errno);
    TFd root(::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.Get() < 0)
        throw EFileError(EFileError::TKind::Open, target, errno);
    {
        // A duplicate descriptor is read, because closedir closes the one it was given and root is
        // still needed below.
        DIR* dir = ::fdopendir(::dup(root.Get()));
        if (!dir)
            throw EFileError(EFileError::TKind::Open, target, errno);
        bool empty = true;
        while (dirent* e = ::readdir(dir))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                empty = false;
        ::closedir(dir);
        if (!empty)
            throw ERepositoryError("The folder " + target + " is not empty; export into an empty folder.");
    }

    TResult result;
    const auto files = TProjectState::FilesAt(project, position);
    const auto paths = RelativePaths(project, files, layout);
    for (const auto& f : files) {
        const std::string& relative = paths.at(f.FileId);
        bool isText = true;
        std::optional<std::string> content;
        try {
            // A version that cannot be built is noted in Problems and skipped, and an absent
            // version is skipped without a note; neither is counted in Files.
            content = TProjectState::VersionAt(project, f.FileId, position, isText);
        } catch (const std::exception& e) {
            result.Problems.push_back(f.Path + ": " + e.what());
            continue;
        }
        if (!content)
            continue;
        // Each folder of the path is made and entered below the target, without links.
        const std::vector<std::string> parts = Split(relative, '/');
        int dirFd = root.Get();
        std::vector<std::unique_ptr<TFd>> opened;
        std::string shown = target;
        // Every part but the last is a folder; each opened folder stays in `opened` until the file
        // is written, since dirFd refers to the last of them.
        for (size_t i = 0; i + 1 < parts.size(); ++i) {
            shown += parts[i] + "/";
            opened.push_back(std::make_unique<TFd>(OpenSubFolder(dirFd, parts[i], shown)));
            dirFd = opened.back()->Get();
        }
        shown += parts.back();
        // O_EXCL makes the create fail rather than overwrite a file that is already there.
        TFd out(::openat(dirFd, parts.back().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (out.Get() < 0)
            throw EFileError(EFileError::TKind::Create, shown, errno);
        WriteAll(out.Get(), *content, shown);
        ++result.Files;
    }
    return result;
}
