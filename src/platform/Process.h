// Starting another program directly, without a shell, and splitting a command line into
// arguments by the quoting rules of the desktop platform the command lines come from.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace platform {

// Splits a command line the way the C runtime of that platform does: blanks and tabs
// separate arguments outside double quotes; a double quote toggles quoting (two in a row
// inside quotes give one literal quote); 2n backslashes before a quote give n backslashes
// and the quote acts, 2n+1 give n backslashes and a literal quote; other backslashes are
// literal.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// Starts program with the arguments (argv[0] is the program path), in the caller's folder
// and environment, with standard input from /dev/null. Returns the process id, or -1 when
// the program could not be started (missing, not executable).
pid_t StartProcess(const std::string& program, const std::vector<std::string>& args);

// Starts program as StartProcess does, under a small watcher process of its own that waits
// for the program to end and then removes the files. The watcher outlives the caller (it
// ignores hang-up and interrupt, and holds none of the caller's descriptors), so the files
// go also when the caller ends first. Returns the watcher's process id, or -1 when the
// program could not be started (nothing is removed then). The caller collects the watcher
// like any child (WatchProcess).
pid_t StartProcessThenRemove(const std::string& program, const std::vector<std::string>& args,
                             const std::vector<std::string>& filesToRemove);

// A detached thread that waits for the process to end (so it leaves no zombie) and then
// calls done (which may be empty). The program does not wait for such threads when it ends.
void WatchProcess(pid_t pid, std::function<void()> done);

} // namespace platform
