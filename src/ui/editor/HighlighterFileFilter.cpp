#include "ui/editor/HighlighterFileFilter.h"

#include "app/AppGlobals.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

// Reads only what the filter needs (the language name and the extensions) from a rule
// file; a file that is not well-formed up to that point is an error.
bool ReadRuleHeader(const QString& path, QString& name, QString& extensions, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Rule file %1: cannot be read (%2).").arg(path, file.errorString());
        return false;
    }
    QXmlStreamReader xml(&file);
    bool rootSeen = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (!rootSeen) {
            if (xml.name() != QLatin1String("UniHighlighter")) {
                error = QStringLiteral("Rule file %1, line %2: the root element is not UniHighlighter.")
                            .arg(path)
                            .arg(xml.lineNumber());
                return false;
            }
            rootSeen = true;
            continue;
        }
        if (xml.name() == QLatin1String("General")) {
            name = xml.attributes().value(QLatin1String("Name")).toString();
            extensions = xml.attributes().value(QLatin1String("FileTypeName")).toString();
            return true;
        }
    }
    if (xml.hasError()) {
        error = QStringLiteral("Rule file %1, line %2: %3")
                    .arg(path)
                    .arg(xml.lineNumber())
                    .arg(xml.errorString());
        return false;
    }
    // A file without the general information has neither name nor extensions.
    return true;
}

} // namespace

QString HighlighterFolder()
{
    return QString::fromStdString(AppPaths().HighlighterFolder);
}

QStringList HighlighterRuleFiles(const QString& folder)
{
    QDir dir(folder);
    QStringList result;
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
    ext.replace(blanks, QStringLiteral(";*."));
    return languageName + QStringLiteral(" Document(*.") + ext + QStringLiteral(")|*.") + ext + QLatin1Char(';');
}

QString DefaultFileFilter()
{
    return QStringLiteral("C, Cpp source(*.h, *.c, *.cpp,*.dsp,*.dsw)|*.h;*.c;*.cpp;*.dsp;*.dsw|"
                          "Delphi source(*.pas, *.dfm,*.dpr)|*.pas;*dfm;*dpr|All files(*.*)|*.*");
}

QString HighlighterFileFilter(const QString& folder, QString* error)
{
    QString filter;
    bool any = false;
    for (const QString& path : HighlighterRuleFiles(folder)) {
        QString name, extensions, err;
        if (!ReadRuleHeader(path, name, extensions, err)) {
            if (error && error->isEmpty())
                *error = err;
            continue;
        }
        filter += HighlighterDefaultFilter(name, extensions) + QLatin1Char('|');
        any = true;
    }
    if (!any)
        return DefaultFileFilter();
    return filter + QStringLiteral("All files(*.*)|*.*");
}

QStringList QtNameFilters(const QString& windowsFilter)
{
    QStringList result;
    const QStringList items = windowsFilter.split(QLatin1Char('|'));
    int i = 0;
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
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        result << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return result;
}
