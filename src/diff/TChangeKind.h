// Kind of one difference record, stored in one byte.
#pragma once

#include <cstdint>

enum TChangeKind : std::uint8_t {
    ckAdd = 0,
    ckDelete = 1,
    ckModify = 2,
};
