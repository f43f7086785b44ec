// A check-in record added to the history file in place instead of a rewrite of the whole
// file: the bytes that go at the file's old end, the file's header with its new count (the
// same length as the header it replaces), and a guard, the length and checksum of the bytes
// just before the old end (the last record), which must still be there.
//
// The check-in journal carries it. Applying it can be repeated: it writes the same bytes at
// the same places and sets the same length, so a process stopped part-way is completed by
// applying it again.
#pragma once

#include <cstdint>
#include <string>

class THistoryAppend {
public:
    uint64_t Offset = 0;      // the length of the history file before the record
    std::string Header;       // written at offset 0
    std::string Tail;         // written at Offset; the file ends after it
    uint64_t GuardLength = 0; // the bytes [Offset - GuardLength, Offset), after the header
    uint64_t GuardHash = 0;   // their TXxHash64

    // Serialised form, with a checksum of its own.
    std::string Save() const;
    // False when bytes is not an intact patch.
    bool Load(const std::string& bytes);
    // Writes the patch into the file at path and flushes it. False, with nothing written,
    // when the file is not the one the patch was made for (missing, a link or not a regular
    // file, shorter than Offset, or the guarded bytes differ). Throws EFileError when the
    // file cannot be read or written.
    bool ApplyTo(const std::string& path) const;

    static constexpr const char* Signature = "QuarvelHistoryAppend";
};
