// Workloads of the repository benchmarks, made with the shared seeded generator
// (QV_GEN_WORKLOAD, default /work/shared/bench/gen_workload.py) under QV_BENCH_DIR
// (default /tmp/perf/qv), once: later runs reuse them.
#pragma once

#include "platform/FileHelpers.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace bench {

inline std::string Env(const char* name, const char* fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

inline std::string BenchDir()
{
    std::string dir = Env("QV_BENCH_DIR", "/tmp/perf/qv");
    std::system(("mkdir -p '" + dir + "'").c_str());
    return dir + "/";
}

inline void Run(const std::string& command)
{
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("failed: " + command);
}

inline std::string Generator()
{
    return "python3 '" + Env("QV_GEN_WORKLOAD", "/work/shared/bench/gen_workload.py") + "'";
}

// The 200 versions of a 20,000-line file, each about 1% changed from the one before
// (the same seeds as the peers' store script). Returns the folder; version k is
// revs/rKKKK, k from 1.
inline std::string StoreVersions(int revisions = 200, int lines = 20000)
{
    std::string dir = BenchDir() + "store-revs/";
    char last[32];
    std::snprintf(last, sizeof last, "r%04d", revisions);
    if (platform::FileExists(dir + last))
        return dir;
    Run("mkdir -p '" + dir + "'");
    Run(Generator() + " text '" + dir + "r0001' --lines " + std::to_string(lines) + " --seed 4242");
    for (int k = 2; k <= revisions; ++k) {
        char a[16], b[16];
        std::snprintf(a, sizeof a, "r%04d", k - 1);
        std::snprintf(b, sizeof b, "r%04d", k);
        Run(Generator() + " mutate '" + dir + a + "' '" + dir + b + "' --rate 0.01 --seed " +
            std::to_string(4242 + k) + " > /dev/null");
    }
    return dir;
}

inline std::string VersionPath(const std::string& dir, int k)
{
    char name[16];
    std::snprintf(name, sizeof name, "r%04d", k);
    return dir + name;
}

// The 5,000-file, 200 MiB tree (10% binary). Returns its folder.
inline std::string Tree()
{
    std::string dir = BenchDir() + "tree/";
    if (platform::DirectoryExists(dir) && platform::FileExists(dir + "MANIFEST"))
        return dir;
    Run(Generator() + " tree '" + dir + "' --files 5000 --total-mb 200 > /dev/null");
    return dir;
}

// Every regular file under a folder (the MANIFEST of the generator excepted).
inline void ListFiles(const std::string& folder, std::vector<std::string>& out)
{
    DIR* d = opendir(folder.c_str());
    if (!d)
        return;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == ".." || name == "MANIFEST")
            continue;
        std::string path = folder + name;
        struct stat st{};
        if (lstat(path.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            ListFiles(path + "/", out);
        else if (S_ISREG(st.st_mode))
            out.push_back(path);
    }
    closedir(d);
}

// Bytes of all files under a folder.
inline long long FolderBytes(const std::string& folder)
{
    std::vector<std::string> files;
    ListFiles(folder, files);
    long long total = 0;
    for (const std::string& f : files) {
        struct stat st{};
        if (stat(f.c_str(), &st) == 0)
            total += st.st_size;
    }
    return total;
}

} // namespace bench
