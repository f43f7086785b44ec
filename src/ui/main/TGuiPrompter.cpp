/*
 * Shows the prompter's questions as message boxes and a folder dialog, all owned by Owner.
 * Captions and texts are converted from std::string, and ToIcon maps prompt icons to message
 * icons. AskFolder opens its dialog at ExistingFolderAt of the start folder, so a start folder
 * that no longer exists still opens at the nearest existing folder above it.
 */
#include "ui/main/TGuiPrompter.h"

#include "app/TMessageBox.h"
#include "app/TModalRunner.h"
#include "platform/FileHelpers.h"

#include <QFileDialog>

namespace {

TMsgIcon ToIcon(TPromptIcon icon)
{
    // None falls through to the return below the switch and gives TMsgIcon::None.
    switch (icon) {
    case TPromptIcon::Question: return TMsgIcon::Question;
    case TPromptIcon::Warning: return TMsgIcon::Warning;
    case TPromptIcon::Error: return TMsgIcon::Error;
    case TPromptIcon::Information: return TMsgIcon::Information;
    case TPromptIcon::None: break;
    }
    return TMsgIcon::None;
}

} // namespace

bool TGuiPrompter::AskYesNo(const std::string& caption, const std::string& text, TPromptIcon icon,
                            bool defaultYes)
{
    // Only a Yes result returns true; any other result counts as No.
    return TMessageBox::Show(Owner, QString::fromStdString(text), QString::fromStdString(caption),
                             ToIcon(icon), mbYes | mbNo, defaultYes ? mbYes : mbNo)
           == mbYes;
}

void TGuiPrompter::ShowError(const std::string& caption, const std::string& text)
{
    TMessageBox::Show(Owner, QString::fromStdString(text), QString::fromStdString(caption),
                      TMsgIcon::Error, mbOK, mbOK);
}

void TGuiPrompter::ShowInfo(const std::string& caption, const std::string& text)
{
    TMessageBox::Show(Owner, QString::fromStdString(text), QString::fromStdString(caption),
                      TMsgIcon::Information, mbOK, mbOK);
}

int TGuiPrompter::AskChoice(const std::string& caption, const std::string& text, TPromptIcon icon,
                            const std::vector<std::string>& buttons, int defaultIndex)
{
    QStringList choices;
    int escape = -1;
    for (const std::string& b : buttons) {
        const QString c = QString::fromStdString(b);
        // The '&' is removed before comparing. When several buttons read Cancel, the last one
        // becomes Escape's answer. escape stays -1 when no button matches.
        if (QString(c).remove(QLatin1Char('&')) == QLatin1String("Cancel"))
            escape = static_cast<int>(choices.size());
        choices.append(c);
    }
    return TMessageBox::Choose(Owner, QString::fromStdString(text), QString::fromStdString(caption),
                               ToIcon(icon), choices, defaultIndex, escape);
}

std::string TGuiPrompter::ExistingFolderAt(const std::string& path)
{
    std::string folder = path;
    // Climbs one folder at a time until a folder exists. "/home/a/b//" loses its trailing slashes
    // to become "/home/a/b", then becomes "/home/a". A path whose only slash is the leading one
    // becomes "/".
    while (folder.size() > 1 && !platform::DirectoryExists(folder)) {
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        const size_t slash = folder.rfind('/');
        folder = (slash == std::string::npos || slash == 0) ? std::string("/") : folder.substr(0, slash);
    }
    // An empty path gives "/".
    return folder.empty() ? std::string("/") : folder;
}

std::string TGuiPrompter::AskFolder(const std::string& caption, const std::string& startFolder)
{
    QFileDialog dialog(Owner, QString::fromStdString(caption),
                       QString::fromStdString(ExistingFolderAt(startFolder)));
    dialog.setObjectName(QString::fromLatin1(FolderDialogName));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A dialog that is not accepted returns an empty string, and so does an accepted dialog with
    // no selection.
    if (TModalRunner::Exec(dialog) != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? std::string() : chosen.first().toStdString();
}
