// The version store: 200 check-ins of a 20,000-line file with about 1% of its lines
// changed each time; then the rebuild of the oldest version (199 reports applied to the
// stored copy) and of the newest, and the size of the project folder; and the check for a
// model overtaken by another process.
#include "gbench_repo_support.h"

#include "platform/FileHelpers.h"
#include "platform/TScriptedPrompter.h"
#include "repository/TProjects.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>

namespace {

constexpr int kRevisions = 200;

struct TStore {
    std::string Versions;
    std::string Program;
    std::string Work;
    TScriptedPrompter Prompter;
    std::unique_ptr<TProjects> Root;
    TProject* Project = nullptr;
    int CheckedIn = 0;
    long long RawBytes = 0;

    TStore()
    {
        Versions = bench::StoreVersions(kRevisions);
        Program = bench::BenchDir() + "store-prog/";
        Work = bench::BenchDir() + "store-work/";
        platform::DeleteTree(Program);
        platform::DeleteTree(Work);
        bench::Run("mkdir -p '" + Program + "database' '" + Work + "'");
        Root = std::make_unique<TProjects>(Program, &Prompter);
        Root->LoadCatalogue();
        Root->AddProject("Store");
        Root->OpenProject("Store");
        Project = Root->Current();
        for (int k = 1; k <= kRevisions; ++k)
            RawBytes += platform::FileSizeOf(bench::VersionPath(Versions, k));
    }

    // Puts version k in the working file and checks it in.
    void CheckIn(int k)
    {
        const std::string working = Work + "f.txt";
        if (k == 1) {
            bench::Run("cp '" + bench::VersionPath(Versions, 1) + "' '" + working + "'");
            Project->AddFiles({working}, "Store\\");
        } else {
            Project->CheckOut({0});
            bench::Run("cp '" + bench::VersionPath(Versions, k) + "' '" + working + "'");
        }
        Project->CheckIn({0}, {"r" + std::to_string(k)}, false);
        CheckedIn = k;
    }
};

TStore& Store()
{
    static TStore store;
    return store;
}

// One check-in per iteration, the file replaced (outside the timing) by the next version.
void BM_CheckInNextVersion(benchmark::State& state)
{
    TStore& s = Store();
    for (auto _ : state) {
        state.PauseTiming();
        int k = s.CheckedIn + 1;
        const std::string working = s.Work + "f.txt";
        if (k > 1) {
            s.Project->CheckOut({0});
            bench::Run("cp '" + bench::VersionPath(s.Versions, k) + "' '" + working + "'");
        } else {
            bench::Run("cp '" + bench::VersionPath(s.Versions, 1) + "' '" + working + "'");
            s.Project->AddFiles({working}, "Store\\");
        }
        state.ResumeTiming();
        s.Project->CheckIn({0}, {"r" + std::to_string(k)}, false);
        s.CheckedIn = k;
    }
    state.counters["checkins"] = s.CheckedIn;
}
BENCHMARK(BM_CheckInNextVersion)->Iterations(kRevisions)->Unit(benchmark::kMillisecond);

void RequireAllCheckedIn(TStore& s)
{
    while (s.CheckedIn < kRevisions)
        s.CheckIn(s.CheckedIn + 1);
}

void BM_GetVersionOldest(benchmark::State& state)
{
    TStore& s = Store();
    RequireAllCheckedIn(s);
    const std::string expected = platform::ReadWholeFile(bench::VersionPath(s.Versions, 1));
    bool isText = false;
    auto first = s.Project->GetVersion(s.Project->Histories(0), 0, false, isText);
    if (!first || *first != expected) {
        state.SkipWithError("the oldest version did not rebuild byte for byte");
        return;
    }
    for (auto _ : state) {
        auto content = s.Project->GetVersion(s.Project->Histories(0), 0, false, isText);
        benchmark::DoNotOptimize(content);
    }
    state.counters["reports_applied"] = kRevisions - 1;
    state.counters["store_bytes"] = static_cast<double>(bench::FolderBytes(s.Project->ProjectFolder()));
    state.counters["history_bytes"] = platform::FileSizeOf(s.Project->HistoryPath());
    state.counters["raw_all_versions_bytes"] = static_cast<double>(s.RawBytes);
    state.counters["head_bytes"] = platform::FileSizeOf(bench::VersionPath(s.Versions, kRevisions));
    state.counters["backups"] = s.Project->BackupCount;
}
BENCHMARK(BM_GetVersionOldest)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_GetVersionNewest(benchmark::State& state)
{
    TStore& s = Store();
    RequireAllCheckedIn(s);
    bool isText = false;
    for (auto _ : state) {
        auto content = s.Project->GetVersion(s.Project->Histories(kRevisions - 1), 0, false, isText);
        benchmark::DoNotOptimize(content);
    }
}
BENCHMARK(BM_GetVersionNewest)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// What every write and every rebuild pays to learn whether another process wrote since the
// model was read: the generation file read and the catalogue's and history's identities.
void BM_StaleCheck(benchmark::State& state)
{
    TStore& s = Store();
    RequireAllCheckedIn(s);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.Root->IsStale());
}
BENCHMARK(BM_StaleCheck)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
