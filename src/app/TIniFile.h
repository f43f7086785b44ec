// A settings file with the behaviour of a Windows profile file: [Section] and Key=Value
// lines, sections and keys compared without regard to letter case, every read and write
// going straight to the file, a write keeping every other line as it is, and erasing a
// section removing it whole.
#pragma once

#include <string>
#include <utility>
#include <vector>

class TIniFile {
public:
    explicit TIniFile(std::string path);

    const std::string& FileName() const { return Path; }

    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& def) const;
    int ReadInteger(const std::string& section, const std::string& key, int def) const;
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;
    // Every Key=Value of a section in file order, read with one pass over the file.
    std::vector<std::pair<std::string, std::string>> ReadSection(const std::string& section) const;

    // Each write returns false when the file could not be written.
    bool WriteString(const std::string& section, const std::string& key, const std::string& value);
    bool WriteInteger(const std::string& section, const std::string& key, int value);
    bool WriteBool(const std::string& section, const std::string& key, bool value);

    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    bool EraseSection(const std::string& section);
    bool DeleteKey(const std::string& section, const std::string& key);

private:
    struct Lines {
        std::vector<std::string> Text;
        std::string Eol = "\n";
    };
    Lines Load() const;
    bool Store(const Lines& lines) const;

    std::string Path;
};
