// What verify says of the check files beside the catalogue and the history files: a
// catalogue with bytes after its last record, a count that disagrees with its records or a
// check file that does not accept it (problems); a damaged or disagreeing history check file
// (problems); and a catalogue or history without a check file, whose contents are unproven
// (said, not counted as a problem).
#pragma once

#include <functional>
#include <string>

class TProject;
class TProjects;

class TCheckFileFindings {
public:
    using TSink = std::function<void(const std::string& text, bool problem)>;

    static void Catalogue(TProjects& repo, const TSink& sink);
    // After the project's history was loaded.
    static void History(const TProject& project, const std::string& where, const TSink& sink);
};
