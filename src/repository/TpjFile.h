// One file under version control.
#pragma once

#include "repository/TMemoryStream.h"
#include "repository/TpjFileState.h"

#include <cstdint>
#include <string>

class TProject;

class TpjFile {
public:
    explicit TpjFile(TProject* owner);
    ~TpjFile() = default;

    int32_t Id = 0;
    int32_t Size = 0;         // bytes at the last check-in with a new entry
    std::string Folder;       // folder path, for example "Demo\src\"
    std::string FileName;     // full path of the working file
    std::string StoredName;   // "<project id>\<file id>"
    TpjFileState State = fsNew;
    TProject* Owner;

    // The stored copy on disk: repository folder + StoredName ('\' read as '/').
    std::string StoredPath() const;

    // Moves the file to another folder (an empty path changes nothing); with saveNow the
    // catalogue is stored.
    void SetFolder(const std::string& path, bool saveNow);

    bool LoadFromStream(TMemoryStream& stream);
    void SaveToStream(TMemoryStream& stream) const;

    static constexpr const char* Signature = "{99F0F15D-CA7B-4A65-B55D-E99BA3144F5B}";
    static constexpr int Version = 10;
};
