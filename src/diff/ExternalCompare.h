// Comparisons handed to the external compare program "BCDiffer.dll" in the program folder:
// the command line is built as that program expects it and split into arguments by the
// quoting rules of the platform it comes from; the program is started directly, never
// through a shell.
#pragma once

#include <string>
#include <sys/types.h>

// The command line for comparing file1 (older) with file2 (newer). A title holding "*"
// marks the two files as temporary copies; the title then shows only its file-name part and
// both sides get a title.
std::string BuildCompareCommandLine(const std::string& file1, const std::string& file2,
                                    const std::string& title);

// Starts the compare program of programFolder (with its trailing '/') and returns at once.
// With a "*" in the title, file1 and file2 are made writable and deleted once the program has
// ended. A missing or failing program does nothing and is not reported. Returns the process id
// (-1 when nothing was started), for tests.
pid_t RunExternalCompare(const std::string& programFolder, const std::string& file1,
                         const std::string& file2, const std::string& title);
