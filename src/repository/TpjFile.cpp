/*
 * Holds one file's catalogue record: it builds the path of the stored copy, moves the file between
 * folders and reads and writes the record's fields in one fixed order.
 */
#include "repository/TpjFile.h"

#include "repository/InsidePaths.h"
#include "repository/ItemEncoding.h"
#include "repository/TProject.h"
#include "repository/TProjects.h"
#include "repository/TRepoWrite.h"

TpjFile::TpjFile(TProject* owner) : Owner(owner) {}

std::string TpjFile::StoredPath() const
{
    // Backslashes become slashes, so a stored name "3\17" gives the repository folder followed by
    // "3/17".
    std::string name = StoredName;
    for (char& c : name)
        if (c == '\\')
            c = '/';
    return Owner->Owner->RepositoryFolder() + name;
}

void TpjFile::SetFolder(const std::string& path, bool saveNow)
{
    // Without saveNow only memory changes; nothing is opened or stored.
    if (!saveNow) {
        if (!path.empty())
            Folder = path;
        return;
    }
    TRepoWrite write(*Owner, {Id});
    // An empty Ids() means the write was not granted: the folder is left as it was and nothing is
    // stored.
    if (write.Ids().empty())
        return;
    if (!path.empty())
        Folder = path;
    Owner->Owner->SaveCatalogue();
}

bool TpjFile::LoadFromStream(TMemoryStream& stream)
{
    try {
        // A record of this version or an older one is read; a newer version gives false.
        if (!ReadStrIs(stream, Signature) || ReadInt(stream) > Version)
            return false;
        Id = ReadInt(stream);
        Size = ReadInt(stream);
        Folder = ReadStr(stream);
        FileName = ReadStr(stream);
        StoredName = ReadStr(stream);
        // Only the low byte of the number is kept as the state.
        State = static_cast<TpjFileState>(ReadInt(stream) & 0xFF);
        // The stored copy is written and deleted by name: a name that leads out of the
        // repository folder is damage, never acted on.
        if (!NameStaysInside(StoredName))
            return false;
    } catch (const EConvertError&) {
        return false;
    }
    return true;
}

// Writes the fields in the order LoadFromStream reads them; the two must change together.
void TpjFile::SaveToStream(TMemoryStream& stream) const
{
    WriteStr(stream, Signature);
    WriteNum(stream, Version);
    WriteNum(stream, Id);
    WriteNum(stream, Size);
    WriteStr(stream, Folder);
    WriteStr(stream, FileName);
    WriteStr(stream, StoredName);
    WriteNum(stream, State);
}
