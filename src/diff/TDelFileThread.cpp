#include "diff/TDelFileThread.h"

#include "platform/FileHelpers.h"
#include "platform/Process.h"

void TDelFileThread::Start(pid_t process, const std::string& fileName1, const std::string& fileName2)
{
    platform::WatchProcess(process, [fileName1, fileName2]() {
        platform::SetReadOnly(fileName1, false);
        platform::SetReadOnly(fileName2, false);
        platform::RemoveFile(fileName1);
        platform::RemoveFile(fileName2);
    });
}
