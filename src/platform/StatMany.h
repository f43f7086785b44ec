// The status of many paths at once: a long list is split over a few threads, because each
// look-up waits in the kernel and the cores are otherwise idle.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct TPathStat {
    bool Found = false; // stat succeeded (links followed)
    struct stat St {};
};

// The status of pathOf(0) .. pathOf(count - 1), in that order. pathOf is called from several
// threads at once and must only read.
std::vector<TPathStat> StatMany(size_t count, const std::function<const std::string&(size_t)>& pathOf);

} // namespace platform
