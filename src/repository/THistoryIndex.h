// The check file kept beside History.bin (History.chk): the length and checksum of the
// history file's header and of each check-in record, the first check-in from which
// earlier versions can be rebuilt, and (from version 2 on) the checksums of the versions
// each check-in recorded. The history file keeps its own format; this file lets a damaged
// record be told from an intact one (a changed byte inside a report would otherwise
// rebuild a wrong version), remembers when older check-ins lost their footing (a history
// that could not be read whole was rewritten), and lets every rebuilt version be proved.
//
// Version 1 hashes with FNV-1a and has no version sums; version 2, the one written, hashes
// with TXxHash64. Both are read.
#pragma once

#include "repository/TVersionSum.h"

#include <cstdint>
#include <string>
#include <vector>

class THistoryIndex {
public:
    struct TRange {
        uint64_t Length;
        std::string Hash;
    };

    int32_t Version = CurrentVersion; // of the file read; Save always writes CurrentVersion
    int32_t RebuildFrom = 0;          // check-ins below this index cannot be rebuilt from
    std::vector<TRange> Ranges;       // [0] the file header, [1 + i] check-in i
    // [i] the version sums of check-in i: one list per check-in in version 2 (each may be
    // empty), none at all in version 1.
    std::vector<std::vector<TVersionSum>> Sums;

    // Serialised form, with a checksum of its own. Sums holds one list per check-in
    // (Ranges.size() - 1 of them) or none.
    std::string Save() const;
    // False when text is not an intact index of version 1 or 2.
    bool Load(const std::string& text);

    // The length and checksum of bytes [begin, end) with the hash of this index's version.
    TRange RangeOf(const std::string& bytes, size_t begin, size_t end) const;

    static constexpr const char* Signature = "QuarvelHistoryCheck";
    static constexpr int32_t CurrentVersion = 2;
};
