/*
 * Starts the compare program through a watcher process that removes both files when it ends, then
 * collects the watcher without waiting.
 */
#include "diff/TDelFileThread.h"

#include "platform/Process.h"

pid_t TDelFileThread::Start(const std::string& program, const std::vector<std::string>& args,
                            const std::string& fileName1, const std::string& fileName2)
{
    const pid_t watcher = platform::StartProcessThenRemove(program, args, {fileName1, fileName2});
    if (watcher > 0)
        platform::WatchProcess(watcher, nullptr); // only collects the ended watcher
    return watcher;
}
