#include "diff/ExternalCompare.h"

#include "diff/TDelFileThread.h"
#include "platform/Process.h"

#include <vector>

std::string BuildCompareCommandLine(const std::string& file1, const std::string& file2,
                                    const std::string& title)
{
    if (title.find('*') == std::string::npos)
        return "/lro /title1=\"" + title + " [Before Change]\" \"" + file1 + "\" \"" + file2 + "\"";
    std::string plain;
    for (char c : title)
        if (c != '*')
            plain += c;
    const size_t cut = plain.find_last_of("\\/:");
    const std::string name = cut == std::string::npos ? plain : plain.substr(cut + 1);
    return "/lro /title1=\"" + name + " [Before Change]\" /title2=" + name + "\"[After Change]\" \"" + file1 +
           "\" \"" + file2 + "\"";
}

pid_t RunExternalCompare(const std::string& programFolder, const std::string& file1,
                         const std::string& file2, const std::string& title)
{
    const std::string program = programFolder + "BCDiffer.dll";
    std::vector<std::string> args = platform::SplitCommandLine(BuildCompareCommandLine(file1, file2, title));
    args.insert(args.begin(), program);
    const pid_t pid = platform::StartProcess(program, args);
    if (pid < 0)
        return pid;
    if (title.find('*') != std::string::npos)
        TDelFileThread::Start(pid, file1, file2);
    else
        platform::WatchProcess(pid, nullptr); // only collects the ended process
    return pid;
}
