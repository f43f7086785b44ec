// A temporary folder for one test, removed with everything in it afterwards, and small
// file helpers for the tests.
#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileHelpers.h"

class TTempFolder {
public:
    // mkdtemp replaces the six X characters in place with a unique name and creates the folder; on
    // failure the constructor throws, so no object exists without its folder.
    TTempFolder()
    {
        char pattern[] = "/tmp/qvtest-XXXXXX";
        if (!mkdtemp(pattern))
            throw std::runtime_error("mkdtemp failed");
        // FPath always ends in '/', so operator/ appends a bare name, and operator/ with an empty
        // name gives the folder path itself.
        FPath = std::string(pattern) + "/";
    }
    ~TTempFolder() { platform::DeleteTree(FPath); }
    // Copying is forbidden so that only one object deletes the tree in its destructor.
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::string& Path() const { return FPath; }
    std::string operator/(const std::string& name) const { return FPath + name; }

private:
    std::string FPath;
};

// The file is first made writable so a read-only test file can be rewritten; that result is
// ignored, so a missing file is simply created. The requested mode is set only after writing.
inline void WriteTestFile(const std::string& path, const std::string& content, mode_t mode = 0644)
{
    ::chmod(path.c_str(), 0644);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out)
            throw std::runtime_error("cannot write " + path);
        out << content;
    }
    ::chmod(path.c_str(), mode);
}

inline std::string ReadTestFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline mode_t ModeOf(const std::string& path)
{
    struct stat st{};
    // Keeps the permission, setuid, setgid and sticky bits; a failed stat, as for a missing path,
    // gives 0.
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Names in a folder containing part (for leftover temporary files).
#include <dirent.h>
#include <vector>
// A folder that cannot be opened gives an empty list; '.' and '..' are listed too whenever part
// occurs in them.
inline std::vector<std::string> NamesContaining(const std::string& folder, const std::string& part)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir)) {
            std::string name = e->d_name;
            if (name.find(part) != std::string::npos)
                names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}
