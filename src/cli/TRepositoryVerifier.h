// The integrity check of a program folder, read-only: the catalogue, each project's history
// file, the stored copy of every file of the catalogue (present, and equal to the newest
// version the history recorded a checksum of), every backup copy named by a history entry,
// and the rebuild of every version (before and after each check-in) of every file that the
// history names. A rebuilt version whose check-in recorded its checksum is proved by it;
// one that does not match is a problem (check-ins written without checksums prove nothing).
#pragma once

#include <functional>
#include <string>

class TProject;
class TProjects;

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

    // repo: a root whose catalogue is loaded. Histories are loaded project by project and
    // cleared again; nothing is written.
    static TVerifyCounts Verify(TProjects& repo, const TProblemSink& problem);

private:
    static void VerifyStoredCopies(TProject& project, const std::string& where,
                                   const TProblemSink& report);
    static void VerifyHeader(const std::string& path, const char* signature, int maxVersion,
                             int loadedCount, const char* what, const TProblemSink& problem,
                             TVerifyCounts& counts);
};
