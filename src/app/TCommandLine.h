// The command line through which the IDE drives the program: the argument (a file path, a
// project file path, or "file|project") and a command verb. On this platform the verb is the
// last argument when it begins with "/" and holds no other "/", so a path is never a verb;
// the argument is every argument before it, joined by single blanks.
#pragma once

#include <string>
#include <vector>

enum class TVerb {
    None,        // no verb: interactive start
    Unknown,     // a verb that is none of the ten: the program ends
    CreateProject,
    AddFile,
    CheckInFile,
    CheckInAll,
    CheckOutFile,
    CheckOutAll,
    History,
    UnCheckOutFile,
    UnCheckOutAll,
    ShowDiff,
};

struct TCommandLine {
    TVerb Verb = TVerb::None;
    std::string VerbText;  // as given, trimmed
    std::string Argument;  // trimmed

    // args: the process arguments after the program itself. A relative path in the
    // argument (each side of the '|' of AddFile) is made absolute against workingFolder (the
    // process's working folder when empty), so that a path never depends on where the
    // program happens to run later; absolute paths are kept as given.
    static TCommandLine Parse(const std::vector<std::string>& args,
                              const std::string& workingFolder = std::string());

    // The name under which the IDE's project file is kept: the file-name part (after the last
    // '\', '/' or ':'), " [", the path with every '\' turned into '/', "]".
    static std::string ProjectKey(const std::string& projectFile);
};
