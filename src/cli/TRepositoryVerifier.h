// The integrity check of a program folder, read-only: the catalogue, each project's history
// file, the stored copy of every file of the catalogue (present, and equal to the newest
// version the history recorded a checksum of), every backup copy named by a history entry,
// and the rebuild of every version (before and after each check-in) of every file that the
// history names, one walk per file from its newest check-in back (linear in the history).
// A rebuilt version whose check-in recorded its checksum is proved by it; one that does not
// match is a problem (check-ins written without checksums prove nothing).
#pragma once

#include "repository/TProject.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>

class TProjects;
class TpjHistory;

struct TVerifyCounts {
    int Projects = 0;
    int Files = 0;
    int CheckIns = 0;
    int Versions = 0; // rebuilt
    int Proved = 0;   // rebuilt and equal to their recorded checksum
    int Problems = 0;
};

class TRepositoryVerifier {
public:
    using TProblemSink = std::function<void(const std::string&)>;
    // Told, per project, how many of the versions its history names were rebuilt so far.
    using TProgressSink = std::function<void(const std::string& project, int done, int total)>;

    // repo: a root whose catalogue is loaded. Histories are loaded project by project and
    // cleared again; nothing is written.
    static TVerifyCounts Verify(TProjects& repo, const TProblemSink& problem,
                                const TProgressSink& progress = nullptr);

private:
    struct TRebuilt {
        bool Exists = false; // there is a version (not the before of an addition, ...)
        bool Proved = false; // and its check-in recorded its checksum
        std::string Error;   // why it cannot be rebuilt; empty when it can
    };
    using TVersionKey = std::tuple<const TpjHistory*, int32_t, bool>; // check-in, file, before
    static std::map<TVersionKey, TRebuilt> RebuildAll(TProject& project, const TProgressSink& progress);
    static TRebuilt Outcome(TProject& project, const TProject::TWalkedVersion& v, int32_t fileId);
    static TRebuilt RebuildOne(TProject& project, int position, int32_t fileId, bool before);
    static void VerifyStoredCopies(TProject& project, const std::string& where,
                                   const TProblemSink& report);
    static void VerifyHeader(const std::string& path, const char* signature, int maxVersion,
                             int loadedCount, const char* what, const TProblemSink& problem,
                             TVerifyCounts& counts);
};
