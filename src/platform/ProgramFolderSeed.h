// Seeding a user's own program folder with the data shipped with the program.
#pragma once

#include <string>

namespace platform {

// Makes folder (and its parents) when missing, then copies from shipped what the folder lacks:
// the IDE menu file Quarvel.SVCS, the rule files of Highlighters/ and the pages of help/. A
// copy once made belongs to the user (rule files and the menu file may be changed there) and is
// never replaced, except a help page, which follows the shipped one whenever that changes. Only regular
// files are copied, and nothing is written through a link or into a place that is not a
// folder. Failures leave the file out, as a file missing from any program folder would be.
void SeedProgramFolder(const std::string& folder, const std::string& shipped);

} // namespace platform
