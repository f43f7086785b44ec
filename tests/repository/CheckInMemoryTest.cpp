// Memory running out while a changed file is checked in: the error names the file and its
// size instead of the bare allocation failure. The shortage is provoked in a child process
// by a limit on its address space, just below what reading the file needs.
#include "RepoTestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// The process's address space now, in bytes.
long long AddressSpace()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long long kb = 0;
    while (status >> key) {
        if (key == "VmSize:") {
            status >> kb;
            break;
        }
    }
    return kb * 1024;
}

TEST(CheckInMemory, RunningOutNamesTheFileAndItsSize)
{
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer reserves more address space than any such limit leaves, and ends
    // the process on a failed allocation instead of throwing.
    GTEST_SKIP() << "not measurable under the address sanitizer";
#endif
    TRepoSandbox box;
    TProject* p = box.OpenNewProject();
    ASSERT_NE(p, nullptr);
    std::string text;
    for (int i = 0; text.size() < (24u << 20); ++i)
        text += "    value_" + std::to_string(i) + " = compute(" + std::to_string(i % 97) + ");\n";
    auto ids = box.AddWorkFiles(p, {{"big.txt", text}});
    ASSERT_TRUE(p->CheckIn(ids, {}, false));
    ASSERT_TRUE(p->CheckOut(ids));
    text.insert(text.size() / 2, "one more line\n");
    WriteTestFile(box.WorkFile("big.txt"), text);

    auto checkInShortOfMemory = [&] {
        // Room for a few MB more than now: far less than the two texts take.
        const auto limit = static_cast<rlim_t>(AddressSpace() + (8 << 20));
        rlimit lim{};
        lim.rlim_cur = lim.rlim_max = limit;
        setrlimit(RLIMIT_AS, &lim);
        try {
            p->CheckIn(ids, {}, false);
            std::fprintf(stderr, "checked in\n");
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
        }
        std::fflush(stderr);
        std::_Exit(0);
    };
    EXPECT_EXIT(checkInShortOfMemory(), testing::ExitedWithCode(0),
                "not enough memory to compare .*big\\.txt \\(25 MB\\)");

    // With memory enough, the same check-in goes through and keeps a report.
    ASSERT_TRUE(p->CheckIn(ids, {}, false));
    EXPECT_EQ(p->FindFile(ids[0])->State, fsIn);
}

} // namespace
