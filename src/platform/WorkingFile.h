// Reading and writing the user's working files without being led elsewhere. A working path
// names the file itself: a symbolic link put in its place later is never followed by a
// write (the last component is opened with O_NOFOLLOW), and a file that changes while it
// is read, or between its read and its read-only marking, is told apart by its stamp.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace platform {

// What a file looked like when it was read: the file itself (device and inode), its size
// and its modification time in nanoseconds.
struct TFileStamp {
    uint64_t Device = 0;
    uint64_t Inode = 0;
    int64_t Size = 0;
    int64_t ModifiedNs = 0;

    bool operator==(const TFileStamp&) const = default;
};

enum class TWorkingResult {
    Done,
    Link,       // the working path is a symbolic link: nothing is followed or written
    NotRegular, // a folder, pipe, device or socket
    Changed,    // the file changed while it was read, or since the stamp was taken
    Failed,     // another error (errno set)
};

// Reads the whole working file through one descriptor, stamped before and after the read:
// Changed when the two differ (it was written meanwhile), so content and stamp always
// belong together.
TWorkingResult ReadWorkingFile(const std::string& path, std::string& content, TFileStamp& stamp);

// The stamp of the file at path, not following a final link (Link when it is one).
TWorkingResult StampWorkingFile(const std::string& path, TFileStamp& stamp);

// Makes the file read-only when it is still the file of the stamp, unchanged; checks again
// after the marking and makes it writable again (Changed) when it was written meanwhile.
TWorkingResult MarkReadOnlyIfUnchanged(const std::string& path, const TFileStamp& stamp);

// The read-only bit of a working file (as SetReadOnly), refusing a final link.
TWorkingResult SetWorkingReadOnly(const std::string& path, bool readOnly);

// The text that tells the user why a working file was left alone.
std::string WorkingResultText(TWorkingResult result);

} // namespace platform
