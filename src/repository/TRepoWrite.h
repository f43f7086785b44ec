// The start of every operation that writes the repository. It takes the repository lock,
// held until the object ends, and first brings the model up to date with what is on disk,
// so that nothing is ever written from a model that another process (the desktop program,
// quarvel-cli, a command verb) has overtaken. For an operation on files of a project, the
// files the caller named are checked against the fresh model: a file that another process
// removed, or whose state it changed, is reported by name and left out, since the caller
// chose it from what it saw before.
#pragma once

#include "repository/TRepoLock.h"

#include "repository/TpjFileState.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class TProject;
class TProjects;

class TRepoWrite {
public:
    // What the caller saw of the files it named: state and working path.
    struct TSeenFile {
        TpjFileState State;
        std::string Path;
    };
    using TSeen = std::unordered_map<int32_t, TSeenFile>;
    static TSeen Seen(const TProject& project, const std::vector<int32_t>& ids);

    explicit TRepoWrite(TProjects& root);
    // A write on files of a project; ids are the files the caller named. seen: what the
    // caller saw of them, taken before anything (an outside-change check, say) may have
    // read the repository again; without it, the model as it is when the write begins.
    explicit TRepoWrite(TProject& project, const std::vector<int32_t>& ids = {},
                        const TSeen* seen = nullptr);
    ~TRepoWrite() = default;
    TRepoWrite(const TRepoWrite&) = delete;
    TRepoWrite& operator=(const TRepoWrite&) = delete;

    // The project was removed from the catalogue by another process (reported already):
    // the operation must do nothing.
    bool ProjectGone() const { return FProjectGone; }
    // The files named that may be acted on, in the order given.
    const std::vector<int32_t>& Ids() const { return FIds; }
    // The files left out, "<path>: <why>", as reported.
    const std::vector<std::string>& LeftOut() const { return FLeftOut; }

private:
    TRepoLock::TGuard FGuard;
    bool FProjectGone = false;
    std::vector<int32_t> FIds;
    std::vector<std::string> FLeftOut;
};
