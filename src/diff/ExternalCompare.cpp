#include "diff/ExternalCompare.h"

#include "diff/TDelFileThread.h"
#include "platform/Process.h"

#include <vector>

namespace {

// The text between two double quotes that the command-line splitter reads back as exactly
// value: a quote is escaped with a backslash, and a run of backslashes is doubled where it
// stands before a quote (an escaped one, or the closing one).
std::string QuotedBody(const std::string& value)
{
    std::string out;
    size_t backslashes = 0;
    for (char c : value) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            out.append(2 * backslashes + 1, '\\');
            out += '"';
        } else {
            out.append(backslashes, '\\');
            out += c;
        }
        backslashes = 0;
    }
    out.append(2 * backslashes, '\\');
    return out;
}

std::string Quoted(const std::string& value)
{
    return "\"" + QuotedBody(value) + "\"";
}

} // namespace

std::string BuildCompareCommandLine(const std::string& file1, const std::string& file2,
                                    const std::string& title)
{
    const std::string files = " " + Quoted(file1) + " " + Quoted(file2);
    if (title.find('*') == std::string::npos)
        return "/lro /title1=" + Quoted(title + " [Before Change]") + files;
    std::string plain;
    for (char c : title)
        if (c != '*')
            plain += c;
    const size_t cut = plain.find_last_of("\\/:");
    const std::string name = cut == std::string::npos ? plain : plain.substr(cut + 1);
    // The second title carries its name before the quotes; a name that a blank or tab would
    // split goes inside them.
    const std::string title2 = name.find_first_of(" \t") == std::string::npos
                                   ? QuotedBody(name) + Quoted("[After Change]")
                                   : Quoted(name + "[After Change]");
    return "/lro /title1=" + Quoted(name + " [Before Change]") + " /title2=" + title2 + files;
}

pid_t RunExternalCompare(const std::string& programFolder, const std::string& file1,
                         const std::string& file2, const std::string& title)
{
    const std::string program = programFolder + "BCDiffer.dll";
    std::vector<std::string> args = platform::SplitCommandLine(BuildCompareCommandLine(file1, file2, title));
    args.insert(args.begin(), program);
    if (title.find('*') != std::string::npos)
        return TDelFileThread::Start(program, args, file1, file2);
    const pid_t pid = platform::StartProcess(program, args);
    if (pid > 0)
        platform::WatchProcess(pid, nullptr); // only collects the ended process
    return pid;
}
