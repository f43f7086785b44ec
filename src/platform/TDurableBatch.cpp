/*
 * Stages new files as hidden temporary files beside their targets, then makes them durable and
 * renames them into place. FItems holds every staged item in staging order, and FPublished counts
 * the leading items already renamed, so the calls run Stage or StageCopy, then Flush, then
 * Publish. Items after FPublished are the only ones DropLast, Detach, Abandon and the destructor
 * act on.
 */
#include "platform/TDurableBatch.h"

#include "platform/AtomicWrite.h"
#include "platform/EFileError.h"
#include "platform/FileHelpers.h"
#include "platform/IoLayer.h"

#include <cerrno>
#include <fcntl.h>
#include <set>

namespace platform {

namespace {

// Up to this many files are flushed one by one; beyond it one file-system flush is cheaper
// than the sum of the separate waits.
constexpr size_t kSeparateFlushLimit = 8;

std::string FolderOf(const std::string& path)
{
    std::string folder = ExtractFilePath(path);
    // A bare file name has no folder part, so its temporary file goes to the current folder.
    return folder.empty() ? std::string("./") : folder;
}

} // namespace

TDurableBatch::~TDurableBatch()
{
    Abandon();
}

void TDurableBatch::Stage(const std::string& target, std::string_view content, mode_t mode)
{
    std::string temp;
    try {
        temp = WriteTempFile(FolderOf(target), "." + ExtractFileName(target), content, mode,
                             false);
    } catch (const EFileError& e) {
        // Reports the error against the target, keeping its kind and errno, since the caller never
        // sees the temporary name.
        throw EFileError(e.Kind(), target, e.Error());
    }
    FItems.push_back({temp, target});
}

bool TDurableBatch::StageCopy(const std::string& source, const std::string& target, int mode)
{
    std::string temp;
    if (!CopyToTempFile(source, FolderOf(target), "." + ExtractFileName(target), mode, false,
                        temp))
        return false;
    FItems.push_back({temp, target});
    return true;
}

void TDurableBatch::Flush()
{
    size_t pending = FItems.size() - FPublished;
    if (pending == 0)
        return;
    if (pending > kSeparateFlushLimit) {
        // One file-system flush, found from the first pending item's folder, stands for all
        // pending items.
        if (io::SyncFileSystem(FolderOf(FItems[FPublished].TempPath)) != 0)
            throw EFileError(EFileError::TKind::Write, FItems[FPublished].Target, errno);
        return;
    }
    for (size_t i = FPublished; i < FItems.size(); ++i) {
        int fd = io::Open(FItems[i].TempPath, O_RDONLY);
        if (fd < 0)
            throw EFileError(EFileError::TKind::Write, FItems[i].Target, errno);
        bool ok = io::Fsync(fd) == 0;
        // Saved before Close, which may change errno.
        int error = errno;
        io::Close(fd);
        if (!ok)
            throw EFileError(EFileError::TKind::Write, FItems[i].Target, error);
    }
}

void TDurableBatch::Publish()
{
    std::set<std::string> folders;
    // FPublished advances with each rename, so a throw leaves the earlier items published and the
    // rest still staged for Abandon.
    for (; FPublished < FItems.size(); ++FPublished) {
        const TItem& item = FItems[FPublished];
        if (io::Rename(item.TempPath, item.Target) != 0)
            throw EFileError(EFileError::TKind::Create, item.Target, errno);
        // The set flushes each folder once, after all renames, however many targets share it.
        folders.insert(FolderOf(item.Target));
    }
    for (const std::string& folder : folders)
        if (!io::SyncFolder(folder))
            throw EFileError(EFileError::TKind::Write, folder, errno);
}

void TDurableBatch::DropLast()
{
    if (FItems.size() > FPublished) {
        io::Unlink(FItems.back().TempPath);
        FItems.pop_back();
    }
}

void TDurableBatch::Detach()
{
    // The temporary files stay on disk and are no longer removed by Abandon or the destructor.
    FItems.resize(FPublished);
}

void TDurableBatch::Abandon()
{
    for (size_t i = FPublished; i < FItems.size(); ++i)
        io::Unlink(FItems[i].TempPath);
    FItems.resize(FPublished);
}

} // namespace platform
