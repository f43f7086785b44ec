// An in-memory byte stream positioned at the next item; the repository files are read
// into one whole and built in one before they are written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class TMemoryStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::string data) : FData(std::move(data)) {}
    // Reads bytes held elsewhere, which must outlive the stream, without copying them. Such
    // a stream is only read.
    static TMemoryStream Borrowing(const std::string& data)
    {
        TMemoryStream stream;
        stream.FBorrowed = &data;
        return stream;
    }

    const std::string& Data() const { return FBorrowed ? *FBorrowed : FData; }
    std::string& Data() { return FData; }
    size_t Size() const { return Data().size(); }
    size_t Position() const { return FPos; }
    void SetPosition(size_t pos) { FPos = pos < Size() ? pos : Size(); }
    size_t Remaining() const { return Size() - FPos; }

    // Appends at the end (the writers only ever append).
    void Write(std::string_view bytes) { FData.append(bytes); }
    // Reads up to count bytes; returns what there was. A read that ran past the end sets
    // Truncated.
    std::string_view Read(size_t count);
    void Clear() { FData.clear(); FPos = 0; FTruncated = false; }

    // True once a read wanted more bytes than were left.
    bool Truncated() const { return FTruncated; }
    void ResetTruncated() { FTruncated = false; }

private:
    std::string FData;
    const std::string* FBorrowed = nullptr;
    size_t FPos = 0;
    bool FTruncated = false;
};
