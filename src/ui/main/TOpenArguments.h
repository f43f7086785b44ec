// Files handed to the program by the desktop ("open with" in a file manager): a start without
// a command verb whose arguments name files opens each of them in the file viewer, for
// editing when the file may be written (checked out, or not under version control) and is
// text, else for viewing.
#pragma once

#include <QStringList>

class QWidget;

class TOpenArguments {
public:
    // The files to open for these process arguments (after the program): none when the
    // arguments hold a command verb; else every argument that names a regular file, made
    // absolute against workingFolder. A "file:" URL counts as its local path.
    static QStringList Files(const QStringList& args, const QString& workingFolder);

    // Opens each file in a file viewer owned by owner; a file that cannot be read is reported
    // in a message box.
    static void Open(const QStringList& files, QWidget* owner);
};
