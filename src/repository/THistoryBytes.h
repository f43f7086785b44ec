// The bytes of a history file that the check-ins read from it keep their actions in until
// they are asked for: the whole file in memory, or the file itself, kept open and read a
// range at a time. An open file keeps giving the bytes that were read and checked when it
// was opened: the history file is only ever replaced by a rename or grown at its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class THistoryBytes {
public:
    explicit THistoryBytes(std::string bytes) : FBytes(std::move(bytes)) {}
    // Takes over the descriptor fd of the file at path.
    THistoryBytes(int fd, std::string path) : FFd(fd), FPath(std::move(path)) {}
    ~THistoryBytes();
    THistoryBytes(const THistoryBytes&) = delete;
    THistoryBytes& operator=(const THistoryBytes&) = delete;

    // The whole bytes when they are held in memory, else null.
    const std::string* Memory() const { return FFd < 0 ? &FBytes : nullptr; }
    // Whether the bytes are exactly size long.
    bool SizeIs(uint64_t size) const;
    // Bytes [offset, offset + length) into into. Throws EFileError when the file cannot be
    // read or ends before them.
    void Read(size_t offset, size_t length, std::string& into) const;
    std::string Read(size_t offset, size_t length) const;

private:
    std::string FBytes;
    int FFd = -1;
    std::string FPath;
};
