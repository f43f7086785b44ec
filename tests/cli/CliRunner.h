// Runs the built quarvel-cli as a process: arguments, standard input, working folder; the
// exit code and both outputs come back. Start launches without waiting, for processes that
// are to run at the same time.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

struct TCliResult {
    int Code = -1;
    std::string Out;
    std::string Err;
};

class TCliRunner {
public:
    // scratch: a folder for the redirected standard streams (name unique per runner).
    TCliRunner(std::string home, std::string work, std::string scratch)
        : FHome(std::move(home)), FWork(std::move(work)), FScratch(std::move(scratch))
    {
    }

    void Start(std::vector<std::string> args, const std::string& input = "")
    {
        args.insert(args.begin(), {QV_CLI_EXE, "--home", FHome});
        std::ofstream(Path("stdin"), std::ios::binary | std::ios::trunc) << input;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, Path("stdin").c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, Path("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&fa, 2, Path("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addchdir_np(&fa, FWork.c_str());
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&FPid, argv[0], &fa, nullptr, argv.data(), environ) != 0)
            FPid = -1;
        posix_spawn_file_actions_destroy(&fa);
    }

    TCliResult Wait()
    {
        TCliResult r;
        if (FPid > 0) {
            int status = 0;
            waitpid(FPid, &status, 0);
            r.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        FPid = -1;
        r.Out = Read(Path("stdout"));
        r.Err = Read(Path("stderr"));
        return r;
    }

    // Wait with a limit: a process still running after seconds is killed and gives Code -2.
    TCliResult WaitAtMost(int seconds)
    {
        for (int i = 0; FPid > 0 && i < seconds * 100; ++i) {
            int status = 0;
            if (waitpid(FPid, &status, WNOHANG) == FPid) {
                FPid = -1;
                TCliResult r = Wait();
                r.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return r;
            }
            usleep(10000);
        }
        if (FPid > 0) {
            kill(FPid, SIGKILL);
            Wait();
            TCliResult r;
            r.Code = -2;
            return r;
        }
        return Wait();
    }

    TCliResult Run(std::vector<std::string> args, const std::string& input = "")
    {
        Start(std::move(args), input);
        return Wait();
    }

private:
    std::string FHome, FWork, FScratch;
    pid_t FPid = -1;

    std::string Path(const char* name) const { return FScratch + "/" + name; }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};
