// Detection and repair of working files changed outside the program.
#include "repository/TProject.h"

#include "platform/EFileError.h"
#include "platform/FileCopy.h"
#include "platform/FileHelpers.h"
#include "platform/TPrompter.h"
#include "repository/TProjects.h"
#include "repository/TRepoLock.h"

using namespace platform;

namespace {

// Missing, whatever the state; or, checked in or marked for deletion, different from the
// stored copy.
bool ChangedOutside(const TpjFile& file)
{
    if (!FileExists(file.FileName))
        return true;
    if (file.State == fsIn || file.State == fsDelete)
        return !SameFileContent(file.FileName, file.StoredPath());
    return false;
}

} // namespace

bool TProject::CheckOutsideChanges()
{
    const int32_t count = FileCount();
    std::string list;
    for (const auto& file : FFiles) {
        if (ChangedOutside(*file))
            list += "\r" + file->FileName;
        Progress(count, count);
    }
    Progress(count, count);
    if (list.empty())
        return true;

    const std::string text = "Files in project [" + Name + "] has been changed outside of " +
                             "Quarvel" + ", " + "\r" + "Do you want to repair them now?" + "\r" +
                             "\r" + "Changed files:" + list;
    TPrompter* prompter = Owner->Prompter();
    if (!prompter || !prompter->AskYesNo("", text, TPromptIcon::Error, true))
        return false;

    TRepoLock::TGuard lock(Owner->Lock());
    bool result = true;
    for (int32_t i = 0; i < count; ++i) {
        TpjFile* file = FFiles[static_cast<size_t>(i)].get();
        if (!ChangedOutside(*file))
            continue;
        SetReadOnly(file->FileName, false);
        int error = 0;
        if (!CopyFileTo(file->StoredPath(), file->FileName, &error)) {
            result = false;
            prompter->ShowError("", "Repaire file \"" + file->FileName + "\"failed" + "\r" +
                                        "with error: " + SystemErrorText(error));
        }
        Progress(i + 1, count);
    }
    Progress(count, count);
    return result;
}
