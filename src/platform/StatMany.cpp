/*
 * Stats many paths by splitting the index range into contiguous slices over at most four threads.
 * Each slice writes only its own entries, so no lock is needed, but pathOf is called from several
 * threads at once. An empty path gives Found false without a stat.
 */
#include "platform/StatMany.h"

#include <algorithm>
#include <system_error>
#include <thread>

namespace platform {

namespace {

// Below this many paths one thread is as quick as starting more.
constexpr size_t kPerThread = 4096;
constexpr unsigned kMaxThreads = 4;

} // namespace

std::vector<TPathStat> StatMany(size_t count, const std::function<const std::string&(size_t)>& pathOf)
{
    std::vector<TPathStat> result(count);
    auto work = [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            const std::string& path = pathOf(i);
            result[i].Found = !path.empty() && ::stat(path.c_str(), &result[i].St) == 0;
        }
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // With 10000 paths and 8 cores this gives min(8, 4, 2) = 2 threads: a helper takes 5000 to
    // 10000 and the caller takes 0 to 5000.
    const size_t threads = std::min<size_t>({cores, kMaxThreads, std::max<size_t>(1, count / kPerThread)});
    if (threads <= 1) {
        work(0, count);
        return result;
    }
    std::vector<std::thread> helpers;
    try {
        for (size_t t = 1; t < threads; ++t)
            helpers.emplace_back(work, count * t / threads, count * (t + 1) / threads);
    } catch (const std::system_error&) {
        // No thread to be had: the rest is done here.
        const size_t done = helpers.size();
        for (auto& helper : helpers)
            helper.join();
        // When thread creation fails after some helpers started, this covers the slices of helpers
        // that never started, from (done+1)/threads to the end, and then slice 0.
        work(count * (done + 1) / threads, count);
        work(0, count / threads);
        return result;
    }
    work(0, count / threads);
    for (auto& helper : helpers)
        helper.join();
    return result;
}

} // namespace platform
