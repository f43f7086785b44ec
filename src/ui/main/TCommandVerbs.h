// The command verbs through which the IDE drives the program: each runs inside the main
// window's creation, with its dialogs and messages, and (except a History verb whose project
// opened) ends the program without showing the window.
//
// Ordinary endings (a cancelled dialog, a refusal that showed its own message) end with exit
// code 0. A failure that escapes a verb (a file that cannot be read, a write that fails) is
// shown in an error box and ends the program with exit code 1, so that it never passes for
// success.
#pragma once

#include "app/TCommandLine.h"

#include <cstdint>
#include <string>
#include <vector>

class QString;
class TFmMain;
class TProject;
class TProjects;

class TCommandVerbs {
public:
    // Exit code of a verb that failed.
    static constexpr int FailureExitCode = 1;

    // The runner installed with TFmMain::SetVerbRunner: runs the verb, catching every failure
    // (error box, exit code FailureExitCode). True when the start is to go on (History).
    static bool RunGuarded(TFmMain& window, const TCommandLine& commandLine);
    // The exit code for a program that a verb ended: 0, or FailureExitCode after a failure.
    static int ExitCode();

    explicit TCommandVerbs(TFmMain& window);

    // Runs one verb; failures escape as exceptions. True when the start is to go on.
    bool Run(const TCommandLine& commandLine);

private:
    bool CreateProject(const std::string& projectFile);
    bool AddFile(const std::string& argument);
    bool CheckInFile(const std::string& path);
    bool CheckInAll(const std::string& projectFile);
    bool CheckOutFile(const std::string& path);
    bool CheckOutAll(const std::string& projectFile);
    bool History(const std::string& projectFile);
    bool UnCheckOutFile(const std::string& path);
    bool UnCheckOutAll(const std::string& projectFile);
    bool ShowDiff(const std::string& path);

    // The project that holds the file (none: the "No project has current file" box with the
    // caption), opened. Null when there is none or it did not open.
    TProject* OpenOwnerOfFile(const std::string& path, const char* caption);
    // The project named by the IDE's project file (missing: the "There is no project named"
    // box with the caption), opened. Null when there is none or it did not open.
    TProject* OpenProjectOfKey(const std::string& projectFile, const char* caption);
    bool Open(const TProject* project);
    // The first project in catalogue order that holds the file (paths compared exactly), or
    // none.
    TProject* FindProjectOfFile(const std::string& path) const;
    // Shows the comment dialog; on OK checks the files in with its comment.
    void CheckInWithComment(const std::vector<int32_t>& ids);

    static std::vector<int32_t> AllFileIds(const TProject& project);
    static void ErrorBox(const QString& text, const char* caption);

    TFmMain& Window;
    TProjects& Projects;
};
