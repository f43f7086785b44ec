// What adding files to a project did: how many joined it, how many were passed over because a
// project holds them already, and every other file or folder that could not be added, with why.
#pragma once

#include "repository/TFailureList.h"

#include <cstdint>

struct TAddReport {
    int32_t Added = 0;
    int32_t AlreadyHeld = 0;
    TFailureList Failed;
};
