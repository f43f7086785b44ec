// Shared set-up of the repository tests: a temporary program folder with its repository
// folder, a scripted prompter and a root, plus working files in a folder of their own.
#pragma once

#include "platform/FileHelpers.h"
#include "platform/TScriptedPrompter.h"
#include "platform/TTempFolder.h"
#include "repository/TProjects.h"

#include <memory>
#include <string>
#include <vector>

inline std::string FixturePath(const std::string& name)
{
    return std::string(QV_TEST_DATA_DIR) + "/" + name;
}

class TRepoSandbox {
public:
    TRepoSandbox()
    {
        platform::CreateFolder(Program());
        platform::CreateFolder(Program() + "database");
        platform::CreateFolder(Work());
        Root = std::make_unique<TProjects>(Program(), &Prompter);
    }

    std::string Program() const { return Tmp / "prog/"; }
    std::string Work() const { return Tmp / "work/"; }
    std::string WorkFile(const std::string& name) const { return Work() + name; }

    // A new root over the same program folder, as a restart would make.
    void Restart()
    {
        Root = std::make_unique<TProjects>(Program(), &Prompter);
        Root->LoadCatalogue();
    }

    // Adds and opens a project; returns it.
    TProject* OpenNewProject(const std::string& name = "Demo")
    {
        Root->LoadCatalogue();
        if (!Root->AddProject(name) || !Root->OpenProject(name))
            return nullptr;
        return Root->Current();
    }

    // Writes working files and adds them to the project; returns their identifiers.
    std::vector<int32_t> AddWorkFiles(TProject* project,
                                      const std::vector<std::pair<std::string, std::string>>& files,
                                      const std::string& folder = "Demo\\")
    {
        std::vector<std::string> paths;
        for (const auto& [name, content] : files) {
            WriteTestFile(WorkFile(name), content);
            paths.push_back(WorkFile(name));
        }
        int32_t first = project->NextFileId;
        project->AddFiles(paths, folder);
        std::vector<int32_t> ids;
        for (size_t i = 0; i < files.size(); ++i)
            ids.push_back(first + static_cast<int32_t>(i));
        return ids;
    }

    TTempFolder Tmp;
    TScriptedPrompter Prompter;
    std::unique_ptr<TProjects> Root;
};
