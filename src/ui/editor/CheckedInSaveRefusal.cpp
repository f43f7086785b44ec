#include "ui/editor/CheckedInSaveRefusal.h"

#include "app/AppGlobals.h"
#include "repository/CheckedInHolder.h"

#include <QFile>

// Asks the program folder's checked-in catalogue about path, encoded as file-system bytes. The
// result is empty when there is no holder, and otherwise names the project.
QString CheckedInSaveRefusal(const QString& path)
{
    const auto held = CheckedInHolderOf(AppPaths().ProgramFolder, QFile::encodeName(path).toStdString());
    if (!held)
        return QString();
    return QStringLiteral("Can't save \"%1\": it is checked in to the project \"%2\". Check it out first.")
        .arg(path, QString::fromStdString(held->Project));
}
