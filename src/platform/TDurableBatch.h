// Makes many new files durable at once. Each staged file is written to a temporary name in
// its target's folder without its own flush; Flush then makes them all durable with one
// file-system flush (syncfs) instead of one fsync wait per file, and Publish renames each
// over its target and flushes the folders. Staged files that were never published are
// removed by Abandon or the destructor.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class TDurableBatch {
public:
    struct TItem {
        std::string TempPath;
        std::string Target;
    };

    TDurableBatch() = default;
    ~TDurableBatch();
    TDurableBatch(const TDurableBatch&) = delete;
    TDurableBatch& operator=(const TDurableBatch&) = delete;

    // Writes content for target. Throws EFileError on failure (nothing staged for it).
    void Stage(const std::string& target, std::string_view content, mode_t mode);
    // Copies the file source for target (its permission bits, or mode when given >= 0).
    // False on failure with errno set; nothing is staged then.
    bool StageCopy(const std::string& source, const std::string& target, int mode = -1);

    // Makes every staged temporary file durable. Throws EFileError on failure.
    void Flush();
    // Renames every staged file over its target, in staging order, then flushes the
    // folders. Throws EFileError on the first failing rename (the items before it are
    // published, the others stay staged).
    void Publish();
    // Removes the temporary files of every unpublished item.
    void Abandon();
    // Removes the temporary file of the last staged item (not yet published).
    void DropLast();
    // Forgets every unpublished item without removing its temporary file: once a journal
    // names them, they belong to it.
    void Detach();

    const std::vector<TItem>& Items() const { return FItems; }
    bool Empty() const { return FItems.empty(); }

private:
    std::vector<TItem> FItems;
    size_t FPublished = 0;
};

} // namespace platform
