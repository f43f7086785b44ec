// The files an operation on many files could not handle, each with why, told to the user in
// one message at the end instead of one message per file.
#pragma once

#include <string>
#include <vector>

class TFailureList {
public:
    void Add(const std::string& path, const std::string& why) { FLines.push_back(path + ": " + why); }
    void AddLine(const std::string& line) { FLines.push_back(line); }
    void Append(const std::vector<std::string>& lines) { FLines.insert(FLines.end(), lines.begin(), lines.end()); }

    bool Empty() const { return FLines.empty(); }
    const std::vector<std::string>& Lines() const { return FLines; }

    // The heading, then one line per file; lines are separated by "\r", as the message boxes
    // of the program break them.
    std::string Text(const std::string& heading) const;

private:
    std::vector<std::string> FLines;
};
