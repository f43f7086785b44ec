// Waits, on a thread of its own, for the external compare program to end, then clears the
// read-only bit of the two temporary files it was shown and deletes them. The thread frees
// itself; the program does not wait for it when it ends.
#pragma once

#include <string>
#include <sys/types.h>

class TDelFileThread {
public:
    static void Start(pid_t process, const std::string& fileName1, const std::string& fileName2);
};
