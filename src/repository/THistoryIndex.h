// The check file kept beside History.bin (History.chk): the length and checksum of the
// history file's header and of each check-in record, and the first check-in from which
// earlier versions can be rebuilt. The history file keeps its own format; this file lets a
// damaged record be told from an intact one (a changed byte inside a report would otherwise
// rebuild a wrong version) and remembers when older check-ins lost their footing (a history
// that could not be read whole was rewritten).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class THistoryIndex {
public:
    struct TRange {
        uint64_t Length;
        std::string Hash;
    };

    int32_t RebuildFrom = 0;     // check-ins below this index cannot be rebuilt from
    std::vector<TRange> Ranges;  // [0] the file header, [1 + i] check-in i

    // Serialised form, with a checksum of its own.
    std::string Save() const;
    // False when text is not an intact index.
    bool Load(const std::string& text);

    static TRange RangeOf(const std::string& bytes, size_t begin, size_t end);
    static constexpr const char* Signature = "QuarvelHistoryCheck";
};
