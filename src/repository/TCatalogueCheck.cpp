/*
 * Builds, writes, reads and judges the check file that guards the catalogue. Save lays out a
 * signature, a version, a count and length/hash pairs, followed by an XXH64 hex of all the bytes
 * before it; Load accepts only that exact layout. Build and Judge work on those pairs, and
 * ReadJudged applies them to the files on disk.
 */
#include "repository/TCatalogueCheck.h"

#include "platform/EFileError.h"
#include "platform/FileHelpers.h"
#include "repository/ItemEncoding.h"
#include "repository/TMemoryStream.h"
#include "repository/TProjects.h"
#include "repository/TRepoLock.h"
#include "repository/TXxHash64.h"

std::string TCatalogueCheck::Save() const
{
    TMemoryStream stream;
    WriteStr(stream, Signature);
    WriteNum(stream, Version);
    WriteNum(stream, static_cast<double>(Accepted.size()));
    for (const TAccepted& accepted : Accepted) {
        WriteNum(stream, static_cast<double>(accepted.Length));
        WriteStr(stream, accepted.Hash);
    }
    // The trailing hash covers every byte written so far, so Load can test the items it has just
    // read against it.
    WriteStr(stream, TXxHash64::HexOf(stream.Data()));
    return stream.Data();
}

bool TCatalogueCheck::Load(const std::string& text)
{
    Accepted.clear();
    TMemoryStream stream(text);
    try {
        if (ReadStr(stream) != Signature || ReadInt(stream) != Version)
            return false;
        const int32_t count = ReadInt(stream);
        // Build never writes more than two accepted contents, so any other count marks a damaged
        // file.
        if (count < 0 || count > 2)
            return false;
        for (int32_t i = 0; i < count; ++i) {
            TAccepted accepted;
            const double length = ReadFloat(stream);
            if (length < 0)
                return false;
            accepted.Length = static_cast<uint64_t>(length);
            accepted.Hash = ReadStr(stream);
            Accepted.push_back(std::move(accepted));
        }
        const size_t end = stream.Position();
        if (stream.Truncated() || ReadStr(stream) != TXxHash64::HexOf(std::string_view(text).substr(0, end)))
            return false;
    } catch (const EConvertError&) {
        return false;
    }
    // Bytes left after the trailing hash also make the file damaged.
    return !stream.Truncated() && stream.Remaining() == 0;
}

std::string TCatalogueCheck::Build(const std::string& catalogue, const std::optional<std::string>& present)
{
    TCatalogueCheck check;
    check.Accepted.push_back({catalogue.size(), TXxHash64::HexOf(catalogue)});
    TCatalogueCheck before;
    // Only the previous file's newest entry is carried over, and only when it differs: saving A
    // and then B gives [B, A], and saving B again gives [B]. A damaged or absent present file
    // leaves just the new content.
    if (present && before.Load(*present) && !before.Accepted.empty() &&
        before.Accepted.front().Hash != check.Accepted.front().Hash)
        check.Accepted.push_back(before.Accepted.front());
    return check.Save();
}

TCatalogueCheck::TVerdict TCatalogueCheck::Judge(const std::string& catalogue,
                                                 const std::optional<std::string>& check)
{
    if (!check)
        return TVerdict::NoCheck;
    TCatalogueCheck loaded;
    if (!loaded.Load(*check))
        return TVerdict::Damaged;
    const std::string hash = TXxHash64::HexOf(catalogue);
    for (const TAccepted& accepted : loaded.Accepted)
        if (accepted.Length == catalogue.size() && accepted.Hash == hash)
            return TVerdict::Matches;
    return TVerdict::Mismatch;
}

std::string TCatalogueCheck::PathBeside(const std::string& catalogueFile)
{
    return platform::ExtractFilePath(catalogueFile) + "projects.chk";
}

std::optional<std::string> TCatalogueCheck::ReadBeside(const std::string& catalogueFile)
{
    const std::string path = PathBeside(catalogueFile);
    if (!platform::PathExists(path))
        return std::nullopt;
    try {
        return platform::ReadWholeFile(path);
    } catch (const platform::EFileError&) {
        // An empty text fails Load at the signature, so Judge reports Damaged.
        return std::string(); // unreadable: as damaged
    }
}

TCatalogueCheck::TVerdict TCatalogueCheck::ReadJudged(TProjects& root, std::string& catalogue)
{
    catalogue = platform::ReadWholeFile(root.CatalogueFile());
    TVerdict verdict = Judge(catalogue, ReadBeside(root.CatalogueFile()));
    // A match, a missing or damaged check file, or a lock that reports itself held is returned as
    // it stands; only a mismatch is read again under the lock.
    if (verdict != TVerdict::Mismatch || root.Lock().Held())
        return verdict;
    TRepoLock::TGuard lock(root.Lock());
    catalogue = platform::ReadWholeFile(root.CatalogueFile());
    return Judge(catalogue, ReadBeside(root.CatalogueFile()));
}
