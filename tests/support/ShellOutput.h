// What a shell command writes to its standard output, for tests that compare with other
// tools (GNU diff, git).
#pragma once

#include <cstdio>
#include <string>

inline std::string ShellOutput(const std::string& command)
{
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    ::pclose(pipe);
    return out;
}
