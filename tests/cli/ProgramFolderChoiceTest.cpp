// The program folder that quarvel-cli takes without --home, run as a process from copies of
// the program laid out as the installations lay it out.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class ProgramFolderChoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/qv-pfchoice-XXXXXX";
        Root = mkdtemp(tmpl);
        fs::create_directories(Root / "home");
    }
    void TearDown() override
    {
        // Only real folders, not symlinks to them, get owner permissions back, so remove_all can
        // delete the entries of a folder a test made read-only; Root itself is restored as well.
        for (const auto& e : fs::recursive_directory_iterator(Root))
            if (e.is_directory() && !e.is_symlink())
                fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::permissions(Root, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(Root);
    }

    // The program and the data shipped with it: data beside the program, or in ../share/quarvel.
    fs::path Install(const fs::path& bin, const fs::path& data)
    {
        // Lays out one installation: the copied program in bin, and in data the shipped menu and
        // highlighter rules whose bytes the tests later compare with the seeded copies.
        fs::create_directories(bin);
        fs::create_directories(data / "Highlighters");
        fs::copy_file(QV_CLI_EXE, bin / "quarvel-cli");
        std::ofstream(data / "Quarvel.SVCS") << "; shipped menu\nCommand=quarvel\n";
        std::ofstream(data / "Highlighters" / "C.hgl") << "shipped rules\n";
        return bin / "quarvel-cli";
    }

    // Runs the program with only the given environment; the exit code.
    int Run(const fs::path& exe, std::vector<std::string> env, std::vector<std::string> args)
    {
        // posix_spawn uses the path as given and takes the environment only from env, so HOME,
        // XDG_DATA_HOME and QUARVEL_HOME are exactly what each test passes.
        args.insert(args.begin(), exe.string());
        std::vector<char*> argv, envp;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        const std::string out = (Root / "out").string();
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Standard output and error go to one file, which a failing ASSERT prints.
        posix_spawn_file_actions_addopen(&fa, 2, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        // The child's working folder is Root, not the folder that holds the program.
        posix_spawn_file_actions_addchdir_np(&fa, Root.c_str());
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&fa);
        // -1 stands both for a failed spawn and for a child that did not exit normally.
        if (rc != 0)
            return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Home() const { return "HOME=" + (Root / "home").string(); }
    // The data home expected while XDG_DATA_HOME is unset: .local/share under HOME, then quarvel.
    fs::path DataHomeFolder() const { return Root / "home/.local/share/quarvel"; }

    fs::path Root;
};

TEST_F(ProgramFolderChoice, AReadOnlyProgramFolderSendsTheRepositoryToTheUsersDataHome)
{
    // Program and data share one folder, as in a per-user installation. With write permission
    // removed from that folder, the repository and copies of the shipped files have to land in the
    // data home instead.
    const fs::path exe = Install(Root / "opt/quarvel", Root / "opt/quarvel");
    fs::permissions(Root / "opt/quarvel", fs::perms::owner_write | fs::perms::group_write
                                              | fs::perms::others_write, fs::perm_options::remove);
    ASSERT_EQ(Run(exe, {Home()}, {"new", "Demo"}), 0) << ReadFile(Root / "out");

    EXPECT_TRUE(fs::exists(DataHomeFolder() / "projects.bin"));
    EXPECT_EQ(ReadFile(DataHomeFolder() / "Quarvel.SVCS"), "; shipped menu\nCommand=quarvel\n");
    EXPECT_EQ(ReadFile(DataHomeFolder() / "Highlighters" / "C.hgl"), "shipped rules\n");
    EXPECT_FALSE(fs::exists(Root / "opt/quarvel/projects.bin"));
    EXPECT_FALSE(fs::exists(Root / "opt/quarvel/database"));

    // The user's data home moved: the repository follows XDG_DATA_HOME.
    ASSERT_EQ(Run(exe, {Home(), "XDG_DATA_HOME=" + (Root / "xdg").string()}, {"new", "Other"}), 0);
    EXPECT_TRUE(fs::exists(Root / "xdg/quarvel/projects.bin"));
}

TEST_F(ProgramFolderChoice, APackageLayoutUsesTheDataHomeEvenWhereTheUserMayWrite)
{
    // A bin plus share/quarvel layout: the repository goes to the data home even though usr/bin
    // stays writable.
    const fs::path exe = Install(Root / "usr/bin", Root / "usr/share/quarvel");
    ASSERT_EQ(Run(exe, {Home()}, {"new", "Demo"}), 0) << ReadFile(Root / "out");
    EXPECT_TRUE(fs::exists(DataHomeFolder() / "projects.bin"));
    EXPECT_EQ(ReadFile(DataHomeFolder() / "Highlighters" / "C.hgl"), "shipped rules\n");
    EXPECT_FALSE(fs::exists(Root / "usr/bin/projects.bin"));

    // QUARVEL_HOME still wins, and is not seeded.
    fs::create_directories(Root / "q");
    ASSERT_EQ(Run(exe, {Home(), "QUARVEL_HOME=" + (Root / "q").string()}, {"new", "Q"}), 0);
    EXPECT_TRUE(fs::exists(Root / "q/projects.bin"));
    EXPECT_FALSE(fs::exists(Root / "q/Quarvel.SVCS"));
}

TEST_F(ProgramFolderChoice, AWritablePerUserFolderKeepsEverythingBesideTheProgram)
{
    const fs::path exe = Install(Root / "opt/quarvel", Root / "opt/quarvel");
    // Same layout as the read-only test but left writable: the repository stays beside the program
    // and no data home folder is made.
    ASSERT_EQ(Run(exe, {Home()}, {"new", "Demo"}), 0) << ReadFile(Root / "out");
    EXPECT_TRUE(fs::exists(Root / "opt/quarvel/projects.bin"));
    EXPECT_FALSE(fs::exists(DataHomeFolder()));
}

} // namespace
