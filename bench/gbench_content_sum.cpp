// The content checksum of the version store (TXxHash64) over a 20 MB buffer, the size of a
// large source file, next to the FNV-1a hash that the check file used before it.
#include "repository/Fnv64.h"
#include "repository/TXxHash64.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

const std::string& Buffer()
{
    static const std::string buffer = [] {
        std::string b(20 * 1024 * 1024, '\0');
        uint64_t x = 88172645463325252ULL;
        for (char& c : b) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            c = static_cast<char>(x);
        }
        return b;
    }();
    return buffer;
}

void BM_XxHash64_20MB(benchmark::State& state)
{
    const std::string& b = Buffer();
    for (auto _ : state)
        benchmark::DoNotOptimize(TXxHash64::Hash(b));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(b.size()));
}
BENCHMARK(BM_XxHash64_20MB)->Unit(benchmark::kMillisecond);

void BM_Fnv64_20MB(benchmark::State& state)
{
    const std::string& b = Buffer();
    for (auto _ : state)
        benchmark::DoNotOptimize(Fnv64(b));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(b.size()));
}
BENCHMARK(BM_Fnv64_20MB)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
