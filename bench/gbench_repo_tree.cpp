// The 5,000-file, 200 MiB project tree: adding every file and the first check-in, with
// every stored copy durable; then the outside-change check of the checked-in project
// (every working file compared with its stored copy, in blocks, in one process).
#include "gbench_repo_support.h"

#include "platform/FileHelpers.h"
#include "platform/TScriptedPrompter.h"
#include "repository/TProjects.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <unistd.h>
#include <memory>

namespace {

struct TTreeRepo {
    std::string Tree;
    std::string Program;
    std::vector<std::string> Files;
    TScriptedPrompter Prompter;
    std::unique_ptr<TProjects> Root;

    TTreeRepo()
    {
        Tree = bench::Tree();
        bench::ListFiles(Tree, Files);
        Program = bench::BenchDir() + "tree-prog/";
    }

    // A new repository with one empty project.
    TProject* Fresh()
    {
        Root.reset();
        platform::DeleteTree(Program);
        bench::Run("mkdir -p '" + Program + "database'");
        // The working files stay read-only after a check-in; make them writable again so
        // that every round starts alike.
        bench::Run("chmod -R u+w '" + Tree + "'");
        Root = std::make_unique<TProjects>(Program, &Prompter);
        Root->LoadCatalogue();
        Root->AddProject("Tree");
        Root->OpenProject("Tree");
        return Root->Current();
    }
};

TTreeRepo& Repo()
{
    static TTreeRepo repo;
    return repo;
}

void BM_AddFilesAndFirstCheckIn(benchmark::State& state)
{
    TTreeRepo& r = Repo();
    double addSeconds = 0, checkInSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TProject* p = r.Fresh();
        bench::Run("sync");
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        int32_t added = p->AddFiles(r.Files, "Tree\\");
        auto t1 = std::chrono::steady_clock::now();
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < added; ++i)
            ids.push_back(i);
        p->CheckIn(ids, {"import"}, false);
        auto t2 = std::chrono::steady_clock::now();
        addSeconds += std::chrono::duration<double>(t1 - t0).count();
        checkInSeconds += std::chrono::duration<double>(t2 - t1).count();
        if (added != static_cast<int32_t>(r.Files.size()) || p->Histories(0)->Count() != added)
            state.SkipWithError("not every file was added and checked in");
    }
    state.counters["files"] = static_cast<double>(r.Files.size());
    state.counters["add_s"] = addSeconds / static_cast<double>(state.iterations());
    state.counters["checkin_s"] = checkInSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AddFilesAndFirstCheckIn)->Iterations(3)->Unit(benchmark::kSecond);

void BM_CheckOutsideChanges(benchmark::State& state)
{
    TTreeRepo& r = Repo();
    TProject* p = r.Root ? r.Root->Current() : nullptr;
    if (!p || p->FileCount() != static_cast<int32_t>(r.Files.size())) {
        p = r.Fresh();
        p->AddFiles(r.Files, "Tree\\");
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < p->FileCount(); ++i)
            ids.push_back(i);
        p->CheckIn(ids, {"import"}, false);
    }
    long long bytes = bench::FolderBytes(r.Tree);
    for (auto _ : state) {
        bool ok = p->CheckOutsideChanges();
        if (!ok || !r.Prompter.Log().empty())
            state.SkipWithError("the check found changes");
    }
    state.counters["files"] = p->FileCount();
    state.counters["compared_bytes"] = static_cast<double>(2 * bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * bytes);
}
BENCHMARK(BM_CheckOutsideChanges)->Unit(benchmark::kMillisecond)->MinTime(5.0);

// Drops the page cache of a file (its pages are clean: fdatasync first).
void Evict(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// The same check with the working files and stored copies out of the page cache (the
// host may still hold the blocks: "cold-ish").
void BM_CheckOutsideChangesCold(benchmark::State& state)
{
    TTreeRepo& r = Repo();
    TProject* p = r.Root ? r.Root->Current() : nullptr;
    if (!p || p->FileCount() != static_cast<int32_t>(r.Files.size())) {
        state.SkipWithError("run after BM_CheckOutsideChanges");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        for (int32_t i = 0; i < p->FileCount(); ++i) {
            Evict(p->Files(i)->FileName);
            Evict(p->Files(i)->StoredPath());
        }
        state.ResumeTiming();
        if (!p->CheckOutsideChanges())
            state.SkipWithError("the check found changes");
    }
}
BENCHMARK(BM_CheckOutsideChangesCold)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
