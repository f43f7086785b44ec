// The repository's generation: a counter in a small file of the program folder
// (projects.gen) that every writer advances, with the lock held, after it has written the
// catalogue or a history file. A model remembers the generation it was read at; when the
// file says otherwise, another process (the desktop program, quarvel-cli, a command verb)
// has written since, and the model must be read again before anything is written from it.
// A random epoch chosen when the file is made keeps a counter that was lost and counted up
// again from being mistaken for the old one. A missing file reads as generation zero; a
// damaged one as a value no writer made, so every model counts as stale until it is fixed.
#pragma once

#include <cstdint>
#include <string>

class TRepoGeneration {
public:
    struct TStamp {
        uint64_t Epoch = 0;
        uint64_t Count = 0;
        bool operator==(const TStamp& other) const = default;
    };

    explicit TRepoGeneration(std::string path) : FPath(std::move(path)) {}

    TStamp Read() const;
    // Advances the generation on disk and returns the new one. A failure to write is not an
    // error: the identities of the written files still tell other processes of the change.
    TStamp Advance();

    const std::string& Path() const { return FPath; }

    static constexpr const char* FileName = "projects.gen";
    static constexpr const char* Signature = "QuarvelGeneration";

private:
    std::string FPath;
};
