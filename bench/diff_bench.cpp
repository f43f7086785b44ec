// quarvel-diff-bench OLD NEW: reads the two files, compares them line by line and writes the
// difference report (the lines that turn NEW back into OLD) to standard output, so that the
// whole comparison can be timed as one process beside other line-difference tools.
// Exit status: 0 when the files compare equal, 1 when they differ, 2 on an error.
#include <cstdio>
#include <exception>
#include <string>

#include "diff/DiffReport.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OLD NEW\n", argv[0]);
        return 2;
    }
    try {
        std::string report;
        MakeDiffReport(argv[1], argv[2], report);
        if (std::fwrite(report.data(), 1, report.size(), stdout) != report.size() ||
            std::fflush(stdout) != 0) {
            std::perror("write");
            return 2;
        }
        return report.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}
