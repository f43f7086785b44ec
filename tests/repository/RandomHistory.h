// A seeded random history driven through the real operations: files added, edited (lines
// inserted, removed and changed, drawn from a small vocabulary so that lines repeat),
// removed, now and then made binary; after every check-in the test keeps what each file
// held, as the reference the rebuilt versions are compared with.
#pragma once

#include "repository/RepoTestSupport.h"
#include "support/ShellOutput.h"

#include <chrono>
#include <map>
#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

class TRandomHistory {
public:
    struct TState {
        std::map<int32_t, std::string> Content; // the files the project held, by identifier
        std::map<int32_t, std::string> Path;
    };

    TRandomHistory(TRepoSandbox& box, TProject* project, unsigned seed) : Box(box), Project(project), Rng(seed) {}

    // checkIns check-ins; binary: whether edits may make a file binary now and then.
    void Build(int checkIns, int firstFiles = 3, bool binary = true)
    {
        for (int i = 0; i < firstFiles; ++i)
            NewFile();
        for (int c = 0; c < checkIns; ++c) {
            std::vector<int32_t> ids;
            if (c > 0) {
                const int roll = Pick(10);
                if (roll == 0)
                    ids.push_back(NewFile());
                else if (roll == 1 && Working.size() > 2)
                    ids.push_back(RemoveOne());
                const int edits = 1 + Pick(2);
                for (int e = 0; e < edits && !Working.empty(); ++e) {
                    auto it = std::next(Working.begin(), Pick(static_cast<int>(Working.size())));
                    if (std::find(ids.begin(), ids.end(), it->first) != ids.end())
                        continue;
                    Edit(it->first, binary && Pick(12) == 0);
                    ids.push_back(it->first);
                }
            } else {
                for (const auto& w : Working)
                    ids.push_back(w.first);
            }
            // Distinct check-in times, so that each can be found by its date.
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            Project->CheckIn(ids, {"change " + std::to_string(c), "second line"}, false);
            for (int32_t id : ids)
                if (Removed.count(id)) {
                    Working.erase(id);
                    Paths.erase(id);
                }
            States.push_back({Working, Paths});
        }
    }

    std::vector<TState> States; // after each check-in, oldest first
    std::map<int32_t, std::string> Working;
    std::map<int32_t, std::string> Paths;

    int Pick(int n) { return static_cast<int>(Rng() % static_cast<unsigned>(n)); }

    std::string Line() { return "line " + std::to_string(Pick(40)) + "\n"; }

    std::string Text(int lines)
    {
        std::string t;
        for (int i = 0; i < lines; ++i)
            t += Line();
        return t;
    }

    // Checks the file out, changes its text and writes it.
    void Edit(int32_t id, bool makeBinary)
    {
        Project->CheckOut({id});
        std::vector<std::string> lines;
        const std::string& old = Working[id];
        size_t at = 0;
        while (at < old.size()) {
            size_t end = old.find('\n', at);
            end = end == std::string::npos ? old.size() : end + 1;
            lines.push_back(old.substr(at, end - at));
            at = end;
        }
        if (!lines.empty() && lines.back().find('\0') != std::string::npos)
            lines.clear(); // binary before: start a new text
        const int changes = 1 + Pick(4);
        for (int k = 0; k < changes; ++k) {
            const int kind = Pick(3);
            const size_t pos = lines.empty() ? 0 : static_cast<size_t>(Pick(static_cast<int>(lines.size())));
            if (kind == 0 || lines.empty())
                lines.insert(lines.begin() + static_cast<long>(pos), Line());
            else if (kind == 1)
                lines.erase(lines.begin() + static_cast<long>(pos));
            else
                lines[pos] = Line();
        }
        std::string text;
        for (const auto& l : lines)
            text += l;
        if (makeBinary)
            text += std::string("bin\0ary\n", 8);
        Working[id] = text;
        WriteTestFile(Paths[id], text);
    }

    int32_t NewFile()
    {
        const int n = Counter++;
        const std::string name = "f" + std::to_string(n) + (n % 2 ? ".c" : ".txt");
        const int32_t id = Box.AddWorkFiles(Project, {{name, Text(5 + Pick(15))}})[0];
        Working[id] = ReadTestFile(Box.WorkFile(name));
        Paths[id] = Box.WorkFile(name);
        return id;
    }

    int32_t RemoveOne()
    {
        auto it = std::next(Working.begin(), Pick(static_cast<int>(Working.size())));
        Project->DeleteFile(it->first);
        Removed.insert(it->first);
        return it->first;
    }

private:
    TRepoSandbox& Box;
    TProject* Project;
    std::mt19937 Rng;
    int Counter = 0;
    std::set<int32_t> Removed;
};

