// The check file kept beside projects.bin (projects.chk): the length and checksum (XXH64)
// of the catalogue contents it accepts, so that a changed byte anywhere in the catalogue (a
// flipped bit in a working path, say) is seen before the catalogue is acted on. The
// catalogue keeps its own format; a catalogue without a check file still reads.
//
// The check file is written before the catalogue it describes and accepts two contents:
// the new one and the one it replaces. A process stopped between the two writes, or a
// reader that reads the catalogue just before a write and the check file just after,
// therefore still finds the catalogue accepted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TProjects;

class TCatalogueCheck {
public:
    enum class TVerdict {
        NoCheck,  // no check file: the catalogue is unproven
        Damaged,  // the check file itself is damaged: it proves nothing
        Matches,  // the catalogue is one the check file accepts
        Mismatch, // an intact check file that does not accept the catalogue: damage
    };

    struct TAccepted {
        uint64_t Length = 0;
        std::string Hash;
    };
    std::vector<TAccepted> Accepted; // the newest first

    std::string Save() const;
    // False when text is not an intact check file.
    bool Load(const std::string& text);

    // The check file for a new catalogue content, accepting also the newest content the
    // present check file (its bytes, when there is one) accepted.
    static std::string Build(const std::string& catalogue, const std::optional<std::string>& present);
    static TVerdict Judge(const std::string& catalogue, const std::optional<std::string>& check);
    static std::string PathBeside(const std::string& catalogueFile);
    // The check file's bytes, or nothing when there is none (an unreadable one reads as
    // damaged bytes).
    static std::optional<std::string> ReadBeside(const std::string& catalogueFile);

    // Reads the catalogue and its check file and judges them. A mismatch found without the
    // repository lock is judged again with it held, so that a write in between is not
    // taken for damage. Throws EFileError when the catalogue cannot be read.
    static TVerdict ReadJudged(TProjects& root, std::string& catalogue);

    static constexpr const char* Signature = "QuarvelCatalogueCheck";
    static constexpr int32_t Version = 1;
};
