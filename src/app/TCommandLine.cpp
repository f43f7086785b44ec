/*
 * Splits the process arguments into a verb and an argument. The last argument is the verb when it
 * has the verb shape, and the arguments before it are joined into the argument. The verb is
 * matched against a fixed table without regard to letter case, and for a known verb the paths in
 * the argument are made absolute.
 */
#include "app/TCommandLine.h"

#include <cctype>
#include <filesystem>
#include <utility>

namespace {

// Blanks and control characters removed from both ends.
std::string TrimBlanks(const std::string& s)
{
    // Every byte up to ' ' counts as blank; the unsigned cast keeps bytes of 0x80 and above, so
    // non-ASCII letters are never trimmed.
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

bool SameText(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    // Equal only when both strings end together, so "AddFileX" does not match "AddFile".
    return i == a.size() && b[i] == '\0';
}

// An empty or absolute path as it is; a relative one below the working folder.
std::string Absolute(const std::string& path, const std::string& workingFolder)
{
    if (path.empty() || path[0] == '/')
        return path;
    std::filesystem::path folder = workingFolder;
    if (folder.empty()) {
        std::error_code error;
        folder = std::filesystem::current_path(error);
        // Without a readable working folder the relative path is kept as given.
        if (error)
            return path;
    }
    // lexically_normal folds "." and ".." without touching the disk: "../x.c" against "/w/sub"
    // gives "/w/x.c".
    return (folder / path).lexically_normal().string();
}

} // namespace

TCommandLine TCommandLine::Parse(const std::vector<std::string>& args, const std::string& workingFolder)
{
    TCommandLine cl;
    if (args.empty())
        return cl;
    const std::string& last = args.back();
    // Any other shape leaves Verb at None, so a last argument such as "/home/a.c" is read as a
    // path, not as a verb.
    if (last.empty() || last[0] != '/' || last.find('/', 1) != std::string::npos)
        return cl;

    cl.VerbText = TrimBlanks(last.substr(1));
    std::string joined;
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (i)
            joined += ' ';
        joined += args[i];
    }
    cl.Argument = TrimBlanks(joined);

    static const std::pair<const char*, TVerb> verbs[] = {
        {"CreateProject", TVerb::CreateProject}, {"AddFile", TVerb::AddFile},
        {"CheckInFile", TVerb::CheckInFile},     {"CheckInAll", TVerb::CheckInAll},
        {"CheckOutFile", TVerb::CheckOutFile},   {"CheckOutAll", TVerb::CheckOutAll},
        {"History", TVerb::History},             {"UnCheckOutFile", TVerb::UnCheckOutFile},
        {"UnCheckOutAll", TVerb::UnCheckOutAll}, {"ShowDiff", TVerb::ShowDiff},
    };
    cl.Verb = TVerb::Unknown;
    for (const auto& [name, verb] : verbs)
        if (SameText(cl.VerbText, name))
            cl.Verb = verb;
    // AddFile splits at the first '|' and makes each side absolute: args {"a.c|p.uvproj",
    // "/addfile"} with working folder "/w" give verb AddFile and argument "/w/a.c|/w/p.uvproj".
    if (cl.Verb == TVerb::AddFile) {
        const size_t bar = cl.Argument.find('|');
        if (bar != std::string::npos)
            cl.Argument = Absolute(cl.Argument.substr(0, bar), workingFolder) + "|" +
                          Absolute(cl.Argument.substr(bar + 1), workingFolder);
        else
            cl.Argument = Absolute(cl.Argument, workingFolder);
    } else if (cl.Verb != TVerb::Unknown) {
        // An Unknown verb leaves the joined text unchanged.
        cl.Argument = Absolute(cl.Argument, workingFolder);
    }
    return cl;
}

std::string TCommandLine::ProjectKey(const std::string& projectFile)
{
    size_t cut = projectFile.find_last_of("\\/:");
    std::string name = cut == std::string::npos ? projectFile : projectFile.substr(cut + 1);
    std::string path = projectFile;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    // For "C:\P\a.uvproj" this gives "a.uvproj [C:/P/a.uvproj]".
    return name + " [" + path + "]";
}
