/*
 * Shows two states of one project file side by side; each side is a check-in's version or the
 * working file. Compare reads both sides through ReadVersion. It stops with a message on the first
 * side that is missing or not text. It then opens the built-in diff, or, when the BCDiffer setting
 * is on, writes temporary copies and hands them to the external compare tool. VersionName and
 * Caption build the names shown for the two sides.
 */
#include "ui/history/TVersionCompare.h"

#include "app/AppGlobals.h"
#include "app/TMessageBox.h"
#include "diff/ExternalCompare.h"
#include "platform/AtomicWrite.h"
#include "platform/FileHelpers.h"
#include "platform/TDateTime.h"
#include "platform/TempFile.h"
#include "repository/TProject.h"
#include "repository/TProjectState.h"
#include "repository/TpjFile.h"
#include "repository/TpjHistory.h"
#include "ui/diffview/ShowDiff.h"
#include "ui/diffview/TFmViewDiff.h"
#include "ui/diffview/TFrmView.h"

#include <QFile>

#include <exception>
#include <optional>

namespace {

QString Text(const std::string& bytes)
{
    return QString::fromStdString(bytes);
}

// Content stays empty when the file has no version at that check-in.
struct TVersionText {
    std::optional<std::string> Content;
    bool IsText = true;
};

// The file as check-in `version` left it, or the working file.
TVersionText ReadVersion(TProject& project, const TpjFile& file, int32_t version)
{
    TVersionText v;
    // The working file is read whole and classified as text by its content; a read error reaches
    // the catch in Compare.
    if (version == TVersionCompare::WorkingFile) {
        v.Content = platform::ReadWholeFile(file.FileName);
        v.IsText = platform::IsTextContent(*v.Content);
        return v;
    }
    v.Content = TProjectState::VersionAt(project, file.Id, version, v.IsText);
    return v;
}

} // namespace

// WorkingFile and any index outside 0..HistoryCount()-1 are all named "working file".
QString TVersionCompare::VersionName(const TProject& project, int32_t version)
{
    if (version == WorkingFile || version < 0 || version >= project.HistoryCount())
        return QStringLiteral("working file");
    return Text(TProjectState::CheckInCaption(project, version));
}

// Builds, for example, "a.c: <older name> <-> working file".
QString TVersionCompare::Caption(const QString& fileName, const QString& olderName, const QString& newerName)
{
    return fileName + QStringLiteral(": ") + olderName + QStringLiteral(" <-> ") + newerName;
}

// Both copies are created with mode 0600. If creating or writing either one throws, the copies
// made so far are removed and the error is rethrown. The copies are then made read-only. They are
// left in place when the launcher starts.
void TVersionCompare::CompareCopiesExternally(const std::string& older, const std::string& newer,
                                              const std::string& title)
{
    const std::string file1 = platform::MakeTempFileName();
    std::string file2;
    try {
        file2 = platform::MakeTempFileName();
        platform::WriteFileAtomic(file1, older, 0600);
        platform::WriteFileAtomic(file2, newer, 0600);
    } catch (...) {
        platform::RemoveFile(file1);
        if (!file2.empty())
            platform::RemoveFile(file2);
        throw;
    }
    platform::SetReadOnly(file2, true);
    platform::SetReadOnly(file1, true);
    // The leading "*" tells the launcher that both files are temporary copies.
    if (RunExternalCompare(AppPaths().ProgramFolder, file1, file2, "*" + title) < 0) {
        // Nothing was started, so nothing will remove the copies: remove them here.
        platform::SetReadOnly(file1, false);
        platform::SetReadOnly(file2, false);
        platform::RemoveFile(file1);
        platform::RemoveFile(file2);
    }
}

// Returns the built-in diff viewer. It returns null when the file is not in the project, when a
// side is missing or binary, when the external tool is used, when an exception is caught, or when
// ShowDiffTexts returns none.
TFmViewDiff* TVersionCompare::Compare(QWidget* owner, TProject& project, int32_t fileId, int32_t older,
                                      int32_t newer)
{
    const TpjFile* file = project.FindFile(fileId);
    if (!file)
        return nullptr;
    const std::string path = file->FileName;
    const QString name = Text(platform::ExtractFileName(path));
    const QString olderName = VersionName(project, older);
    const QString newerName = VersionName(project, newer);
    try {
        // Both sides are read before either is checked, so a read error on the newer side aborts
        // even when the older one is fine.
        const TVersionText texts[2] = {ReadVersion(project, *file, older), ReadVersion(project, *file, newer)};
        for (int side = 0; side < 2; ++side) {
            const QString which = side == 0 ? olderName : newerName;
            if (!texts[side].Content) {
                TMessageBox::Show(owner, QStringLiteral("%1 has no version at %2.").arg(name, which), QString(),
                                  TMsgIcon::Information, mbOK, mbOK);
                return nullptr;
            }
            if (!texts[side].IsText) {
                TMessageBox::Show(owner,
                                  QStringLiteral("%1 is not a text file at %2; only text files are compared.")
                                      .arg(name, which),
                                  QString(), TMsgIcon::Information, mbOK, mbOK);
                return nullptr;
            }
        }
        const QString caption = Caption(name, olderName, newerName);
        if (AppSettings().BCDiffer()) {
            CompareCopiesExternally(*texts[0].Content, *texts[1].Content, path);
            return nullptr;
        }
        // The caption goes in with the texts: a large comparison finishes later and writes
        // the window's title then.
        TDiffTitles titles;
        titles.AfterPath = newerName.toStdString();
        titles.Caption = caption.toStdString();
        titles.FileName = name.toStdString();
        TFmViewDiff* viewer = ShowDiffTexts(*texts[0].Content, *texts[1].Content, titles, false, owner);
        // Labels the left pane with the older side's name.
        if (viewer)
            viewer->LeftView()->SetFileName(QStringLiteral("[Before Change] ") + olderName);
        return viewer;
    } catch (const std::exception& e) {
        // Here the exception text is read in the local 8-bit encoding.
        TMessageBox::Error(owner, QString::fromLocal8Bit(e.what()));
        return nullptr;
    }
}
