// Removes the two temporary files that the external compare program was shown once it has
// ended. The wait runs in a small watcher process rather than a thread of this program, so
// the files go also when the program ends before the compare program does.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class TDelFileThread {
public:
    // Starts program with args (argv[0] included) and the watcher; returns the watcher's
    // process id, or -1 when the program could not be started (the files then stay).
    static pid_t Start(const std::string& program, const std::vector<std::string>& args,
                       const std::string& fileName1, const std::string& fileName2);
};
