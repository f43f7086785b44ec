// quarvel-diff-bench OLD NEW: reads the two files, compares them line by line and writes the
// difference report (the lines that turn NEW back into OLD) to standard output, so that the
// whole comparison can be timed as one process beside other line-difference tools.
// Exit status: 0 when the files compare equal, 1 when they differ, 2 on an error.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "diff/DiffReport.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OLD NEW\n", argv[0]);
        return 2;
    }
    try {
        // The report is written as it is made, as the peer tools write theirs.
        bool differ = false;
        bool failed = false;
        EmitDiffReport(argv[1], argv[2], [&](std::string_view line) {
            differ = true;
            failed = failed || std::fwrite(line.data(), 1, line.size(), stdout) != line.size() ||
                     std::fputs("\r\n", stdout) == EOF;
        });
        if (failed || std::fflush(stdout) != 0) {
            std::perror("write");
            return 2;
        }
        return differ ? 1 : 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}
