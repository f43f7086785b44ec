// quarvel-cli: the repository from a terminal, over the same files as the desktop program.
//   quarvel-cli [--home DIR] [--yes | --no] COMMAND [ARGUMENTS]
// Exit codes: 0 done; 1 refused or failed (one line on standard error); 2 usage.
#pragma once

#include "cli/TCliPrompter.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class TProject;
class TProjects;
class TpjFile;

class TCliApp {
public:
    TCliApp(std::ostream& out, std::ostream& err, std::istream& in);
    ~TCliApp();

    int Run(const std::vector<std::string>& args);

    static const char* UsageText();

private:
    using Args = std::vector<std::string>;

    int Projects(const Args& a);
    int New(const Args& a);
    int Open(const Args& a);
    int Delete(const Args& a);
    int Add(const Args& a);
    int MakeFolder(const Args& a);
    int Status(const Args& a);
    int CheckOut(const Args& a);
    int CheckIn(const Args& a);
    int Undo(const Args& a);
    int Remove(const Args& a);
    int Log(const Args& a);
    int Show(const Args& a);
    int Cat(const Args& a);
    int Diff(const Args& a);
    int Verify(const Args& a);
    int Relocate(const Args& a); // TCliAppRelocate.cpp
    int AddTree(const std::string& folder, const Args& folders); // add -r, TCliAppAddTree.cpp
    int Annotate(const Args& a);    // TCliAppAnnotate.cpp
    int Restore(const Args& a);     // TCliAppRestore.cpp
    int Label(const Args& a);       // TCliAppLabel.cpp
    int Labels(const Args& a);      // TCliAppLabel.cpp
    int Export(const Args& a);      // TCliAppExport.cpp
    int ExportGit(const Args& a);   // TCliAppExport.cpp
    int UnifiedDiff(const Args& a); // diff without --report, TCliAppUnifiedDiff.cpp
    // The file named by a working path: one the project holds, else one its check-ins
    // recorded; -1 after a failure message.
    int32_t HistoryFileId(TProject* project, const std::string& name);

    // The current project, with path set to the folder path of its virtual folder given as
    // "src\lib" below the top folder ("" for the top folder), in the folders' own letter case;
    // nullptr after a failure message (no current project, no folder tree, no such folder).
    TProject* ProjectWithFolder(const std::string& folder, std::string& path);

    int Usage(const std::string& message);
    int Fail(const std::string& message);

    // The current project, or null after a failure message.
    TProject* CurrentProject();
    // Working paths made absolute.
    static std::string AbsolutePath(const std::string& path);
    // Files of the current project named by path, or all of them for "--all". False after a
    // failure message (a path the project does not hold).
    bool CollectIds(TProject* project, const Args& names, bool all, std::vector<int32_t>& ids);
    // "FILE... | --all": the current project and the files named (all of them for --all).
    // Returns 0, or the exit code after a message.
    int FilesOrAll(const Args& a, const char* command, TProject*& project, std::vector<int32_t>& ids, bool& all);
    // The check-in shown with index (1 = newest), or -1 after a message.
    int HistoryPosition(TProject* project, const std::string& index);

    std::ostream& Out;
    std::ostream& Err;
    std::istream& In;
    std::unique_ptr<TCliPrompter> Prompter;
    std::unique_ptr<TProjects> Repo;
};
