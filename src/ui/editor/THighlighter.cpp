#include "ui/editor/THighlighter.h"

#include "ui/editor/HighlighterFileFilter.h"
#include "ui/editor/THighlighterReader.h"
#include "ui/editor/THighlighterWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <atomic>

namespace {
std::atomic<std::uint64_t> g_revision{0};

const QString EmptyNameError = QStringLiteral("FileName is empty");
} // namespace

THighlighter::THighlighter() : Rev(++g_revision) {}

void THighlighter::MarkChanged()
{
    Rev = ++g_revision;
}

QString THighlighter::DefaultFilter() const
{
    return HighlighterDefaultFilter(Info.Name, Info.FileTypeName);
}

bool THighlighter::LoadFromFile(const QString& path, QString* error)
{
    const QString target = path.isEmpty() ? File : path;
    if (target.isEmpty()) {
        if (error)
            *error = EmptyNameError;
        return false;
    }
    QFile file(target);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Rule file %1: cannot be read (%2).").arg(target, file.errorString());
        return false;
    }
    THlInfo info;
    THlRange main;
    THighlighterReader reader;
    if (!reader.Read(file, info, main)) {
        if (error)
            *error = QStringLiteral("Rule file %1, line %2: %3").arg(target).arg(reader.ErrorLine()).arg(reader.ErrorText());
        return false;
    }
    Info = std::move(info);
    MainRange = std::move(main);
    File = target;
    MarkChanged();
    return true;
}

bool THighlighter::SaveToFile(const QString& path, QString* error)
{
    const QString target = path.isEmpty() ? File : path;
    if (target.isEmpty()) {
        if (error)
            *error = EmptyNameError;
        return false;
    }
    // The new content goes to a temporary file that replaces the rule file at once, so a
    // failed save leaves the old rules whole. When the folder cannot take a temporary file
    // (the file itself being writable), the file is written in place.
    QSaveFile file(target);
    file.setDirectWriteFallback(true);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) {
        THighlighterWriter::Write(file, Info, MainRange);
        ok = file.commit();
    }
    if (!ok) {
        if (error)
            *error = QStringLiteral("Rule file %1: cannot be written (%2).").arg(target, file.errorString());
        return false;
    }
    File = target;
    return true;
}
