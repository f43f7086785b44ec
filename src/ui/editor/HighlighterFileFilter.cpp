/*
 * Builds the Windows-form open-dialog filter from a folder's readable *.hgl rule files and
 * converts such filters to Qt name filters. Each rule file is loaded through THighlighter for its
 * default filter, and FileFilterOf joins these.
 */
#include "ui/editor/HighlighterFileFilter.h"

#include "app/AppGlobals.h"
#include "ui/editor/THighlighter.h"

#include <QDir>
#include <QRegularExpression>


QString HighlighterFolder()
{
    return QString::fromStdString(AppPaths().HighlighterFolder);
}

QStringList HighlighterRuleFiles(const QString& folder)
{
    QDir dir(folder);
    QStringList result;
    // An empty folder string would make QDir mean the current directory, so it is rejected first.
    if (folder.isEmpty() || !dir.exists())
        return result;
    const QStringList names =
        dir.entryList({QStringLiteral("*.hgl")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QString& n : names)
        result << dir.filePath(n);
    return result;
}

QString HighlighterDefaultFilter(const QString& languageName, const QString& extensions)
{
    QString ext = extensions.trimmed();
    if (languageName.isEmpty() || ext.isEmpty())
        return QString();
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Example: name "C" and extensions "c  h" give "C Document(*.c;*.h)|*.c;*.h;".
    ext.replace(blanks, QStringLiteral(";*."));
    return languageName + QStringLiteral(" Document(*.") + ext + QStringLiteral(")|*.") + ext + QLatin1Char(';');
}

QString DefaultFileFilter()
{
    return QStringLiteral("C, Cpp source(*.h, *.c, *.cpp,*.dsp,*.dsw)|*.h;*.c;*.cpp;*.dsp;*.dsw|"
                          "Delphi source(*.pas, *.dfm,*.dpr)|*.pas;*dfm;*dpr|All files(*.*)|*.*");
}

QString FileFilterOf(const QStringList& defaultFilters)
{
    if (defaultFilters.isEmpty())
        return DefaultFileFilter();
    QString filter;
    // Example: ["C Document(*.c)|*.c;"] gives "C Document(*.c)|*.c;|All files(*.*)|*.*".
    for (const QString& f : defaultFilters)
        filter += f + QLatin1Char('|');
    return filter + QStringLiteral("All files(*.*)|*.*");
}

QString HighlighterFileFilter(const QString& folder, QString* error)
{
    QStringList filters;
    for (const QString& path : HighlighterRuleFiles(folder)) {
        THighlighter highlighter;
        QString err;
        // A rule that fails to load adds no entry, so later entries move up by one.
        if (!highlighter.LoadFromFile(path, &err)) {
            if (error && error->isEmpty())
                *error = err;
            continue;
        }
        // A rule without name or extensions adds an empty string, which becomes a lone "|".
        filters << highlighter.DefaultFilter();
    }
    return FileFilterOf(filters);
}

QStringList QtNameFilters(const QString& windowsFilter)
{
    QStringList result;
    const QStringList items = windowsFilter.split(QLatin1Char('|'));
    int i = 0;
    // Example: "A|*.a;||B|*.b" gives "A (*.a)" and "B (*.b)".
    while (i < items.size()) {
        const QString description = items[i];
        if (description.isEmpty()) { // a lone "|": no entry
            ++i;
            continue;
        }
        const QString masks = i + 1 < items.size() ? items[i + 1] : QString();
        i += 2;
        QStringList patterns;
        for (const QString& m : masks.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString t = m.trimmed();
            // "*.*" means every file on Windows, also those without an extension.
            if (t == QLatin1String("*.*"))
                patterns << QStringLiteral("*");
            else if (!t.isEmpty())
                patterns << t;
        }
        // A description whose masks are all empty matches every file, not none.
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        result << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return result;
}
