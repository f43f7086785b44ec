/*
 * Picks, from the process arguments, the files that a desktop start asks to open, and opens each
 * one in a file viewer; a start that TCommandLine recognises as a command yields no files.
 */
#include "ui/main/TOpenArguments.h"

#include "app/TCommandLine.h"
#include "app/TMessageBox.h"
#include "platform/FileHelpers.h"
#include "ui/fileview/TFmFileView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <exception>

QStringList TOpenArguments::Files(const QStringList& args, const QString& workingFolder)
{
    std::vector<std::string> raw;
    for (const QString& a : args)
        raw.push_back(QFile::encodeName(a).toStdString());
    if (TCommandLine::Parse(raw, QFile::encodeName(workingFolder).toStdString()).Verb != TVerb::None)
        return {};
    QStringList files;
    for (const QString& a : args) {
        QString path = a;
        // A "file:" URL for another host is skipped, not read.
        if (a.startsWith(QLatin1String("file:"))) {
            const QUrl url(a);
            if (!url.isLocalFile())
                continue;
            path = url.toLocalFile();
        }
        if (path.isEmpty())
            continue;
        // Relative paths resolve against workingFolder and cleanPath folds "..": from /home/u,
        // "../a.txt" becomes /home/a.txt; only existing regular files are kept.
        path = QDir::cleanPath(QDir(workingFolder).absoluteFilePath(path));
        const QFileInfo info(path);
        if (info.isFile())
            files << path;
    }
    return files;
}

void TOpenArguments::Open(const QStringList& files, QWidget* owner)
{
    for (const QString& f : files) {
        const std::string path = QFile::encodeName(f).toStdString();
        // A failure on one file is reported and the loop goes on with the next file.
        try {
            const std::string content = platform::ReadWholeFile(path);
            // Editing only where saving it back keeps the file what it was: a writable text file.
            const bool editable = !platform::IsReadOnly(path) && platform::IsTextContent(content);
            TFmFileView::ShowFileView(QByteArray::fromStdString(content), f, editable, owner);
        } catch (const std::exception& e) {
            TMessageBox::Error(owner, QString::fromLocal8Bit(e.what()));
        }
    }
}
