// What a file on disk looked like when it was read: device, inode, size and the times in
// nanoseconds. Every file the repository writes is replaced by a rename, so a write gives
// the file a new inode and new times, or (the history file) grows by a record written in
// place, which gives it a new size and new times; an unchanged identity means the bytes read
// are still the bytes on disk.
#pragma once

#include <cstdint>
#include <string>

struct TFileIdentity {
    bool Exists = false;
    uint64_t Device = 0;
    uint64_t Inode = 0;
    int64_t Size = 0;
    int64_t ModifiedNs = 0;
    int64_t ChangedNs = 0;

    bool operator==(const TFileIdentity& other) const = default;

    // The identity of the file at path (not following a final link); Exists false when
    // there is none.
    static TFileIdentity Of(const std::string& path);
};
