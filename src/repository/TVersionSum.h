// The recorded checksums (TXxHash64) of one file's versions around one check-in: of the
// content just before it (a change or a deletion) and of the content right after it (an
// addition or a change). A rebuilt version is proved when it hashes to its recorded sum.
#pragma once

#include <cstdint>

struct TVersionSum {
    int32_t FileId = 0;
    bool HasBefore = false;
    uint64_t Before = 0;
    bool HasAfter = false;
    uint64_t After = 0;

    bool operator==(const TVersionSum&) const = default;
};
