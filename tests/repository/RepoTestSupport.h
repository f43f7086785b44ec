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

#include <map>
#include <optional>
#include <sstream>

// What every entry of every check-in should rebuild to: the content just before and right
// after the check-in (nothing for the before of an added file and the after of a deleted
// one), kept by the tests as they drive the repository.
class TExpectedVersions {
public:
    struct TVersions {
        std::optional<std::string> Before, After;
    };

    // Call once per check-in, in order, with what it recorded.
    void CheckIn(const std::map<int32_t, TVersions>& entries) { FCheckIns.push_back(entries); }
    size_t Count() const { return FCheckIns.size(); }

    // Rebuilds every recorded version of the project's check-ins (the project's history is
    // matched by position) and returns the mismatches as text, empty when all matched.
    std::string Verify(TProject* project, size_t firstCheckIn = 0) const
    {
        std::ostringstream problems;
        if (project->HistoryCount() != static_cast<int32_t>(FCheckIns.size()))
            problems << "history has " << project->HistoryCount() << " check-ins, expected "
                     << FCheckIns.size() << "\n";
        for (size_t c = firstCheckIn; c < FCheckIns.size() &&
                                      c < static_cast<size_t>(project->HistoryCount());
             ++c) {
            TpjHistory* h = project->Histories(static_cast<int32_t>(c));
            if (h->Count() != static_cast<int32_t>(FCheckIns[c].size()))
                problems << "check-in " << c << " has " << h->Count() << " entries, expected "
                         << FCheckIns[c].size() << "\n";
            for (const auto& [id, versions] : FCheckIns[c]) {
                for (bool before : {true, false}) {
                    bool isText = false;
                    std::optional<std::string> got;
                    try {
                        got = project->GetVersion(h, id, before, isText);
                    } catch (const std::exception& e) {
                        problems << "check-in " << c << " file " << id << (before ? " before" : " after")
                                 << ": " << e.what() << "\n";
                        continue;
                    }
                    const auto& want = before ? versions.Before : versions.After;
                    if (got != want)
                        problems << "check-in " << c << " file " << id
                                 << (before ? " before" : " after") << ": got "
                                 << (got ? std::to_string(got->size()) + " bytes" : "none")
                                 << ", expected "
                                 << (want ? std::to_string(want->size()) + " bytes" : "none") << "\n";
                }
            }
        }
        return problems.str();
    }

    // The same through one walk per file (TProject::WalkVersions): every version the walk
    // gives must be the expected one, and every expected version must be given.
    std::string VerifyByWalk(TProject* project) const
    {
        std::ostringstream problems;
        std::map<int32_t, bool> files;
        for (const auto& entries : FCheckIns)
            for (const auto& entry : entries)
                files[entry.first] = true;
        size_t given = 0, wanted = 0;
        for (const auto& entries : FCheckIns)
            wanted += 2 * entries.size();
        for (const auto& file : files) {
            const int32_t id = file.first;
            project->WalkVersions(id, true, [&](const TProject::TWalkedVersion& v) {
                ++given;
                const size_t c = static_cast<size_t>(v.History);
                auto entry = c < FCheckIns.size() ? FCheckIns[c].find(id) : FCheckIns[0].end();
                if (c >= FCheckIns.size() || entry == FCheckIns[c].end()) {
                    problems << "walk of file " << id << " gave check-in " << c << " that does not touch it\n";
                    return true;
                }
                const auto& want = v.Before ? entry->second.Before : entry->second.After;
                const std::optional<std::string> got =
                    v.Content ? std::optional<std::string>(*v.Content) : std::nullopt;
                if (v.Error || got != want)
                    problems << "walk of file " << id << " check-in " << c << (v.Before ? " before" : " after")
                             << (v.Error ? ": an error" : ": other content") << "\n";
                return true;
            });
        }
        if (given != wanted)
            problems << "the walks gave " << given << " versions, expected " << wanted << "\n";
        return problems.str();
    }

    const std::vector<std::map<int32_t, TVersions>>& CheckIns() const { return FCheckIns; }

private:
    std::vector<std::map<int32_t, TVersions>> FCheckIns;
};

// Every file under a folder with its bytes and permission bits, for "nothing changed on
// disk" checks and for putting a folder back as it was.
#include <dirent.h>
#include <sys/stat.h>

struct TFolderSnapshot {
    struct TEntry {
        std::string Content;
        mode_t Mode;
        bool IsFolder;
    };
    std::map<std::string, TEntry> Entries; // relative path -> entry

    static TFolderSnapshot Take(const std::string& folder)
    {
        TFolderSnapshot s;
        s.Walk(folder, "");
        return s;
    }

    // Makes the folder hold exactly this snapshot again.
    void Restore(const std::string& folder) const
    {
        platform::DeleteTree(folder);
        platform::CreateFolder(folder);
        for (const auto& [rel, e] : Entries) {
            if (e.IsFolder)
                platform::CreateFolder(folder + rel);
        }
        for (const auto& [rel, e] : Entries) {
            if (!e.IsFolder)
                WriteTestFile(folder + rel, e.Content, e.Mode);
        }
        for (const auto& [rel, e] : Entries)
            if (e.IsFolder)
                ::chmod((folder + rel).c_str(), e.Mode);
    }

    bool operator==(const TFolderSnapshot& other) const
    {
        if (Entries.size() != other.Entries.size())
            return false;
        for (const auto& [rel, e] : Entries) {
            auto it = other.Entries.find(rel);
            if (it == other.Entries.end() || it->second.Content != e.Content ||
                it->second.Mode != e.Mode || it->second.IsFolder != e.IsFolder)
                return false;
        }
        return true;
    }

    // Names present in one and not the other, or different.
    std::string Differences(const TFolderSnapshot& other) const
    {
        std::string out;
        for (const auto& [rel, e] : Entries) {
            auto it = other.Entries.find(rel);
            if (it == other.Entries.end())
                out += "gone: " + rel + "\n";
            else if (it->second.Content != e.Content || it->second.Mode != e.Mode)
                out += "changed: " + rel + "\n";
        }
        for (const auto& [rel, e] : other.Entries)
            if (!Entries.count(rel))
                out += "new: " + rel + "\n";
        return out;
    }

private:
    void Walk(const std::string& root, const std::string& rel)
    {
        DIR* dir = opendir((root + rel).c_str());
        if (!dir)
            return;
        std::vector<std::string> names;
        while (dirent* e = readdir(dir)) {
            std::string name = e->d_name;
            if (name != "." && name != ".." && name != "projects.lock")
                names.push_back(name);
        }
        closedir(dir);
        for (const std::string& name : names) {
            std::string path = rel + name;
            struct stat st{};
            if (lstat((root + path).c_str(), &st) != 0)
                continue;
            if (S_ISDIR(st.st_mode)) {
                Entries[path + "/"] = {std::string(), static_cast<mode_t>(st.st_mode & 07777), true};
                Walk(root, path + "/");
            } else {
                Entries[path] = {ReadTestFile(root + path), static_cast<mode_t>(st.st_mode & 07777), false};
            }
        }
    }
};
