/*
 * Turns sizes, dates, remark lines and path lists into the texts that the main window's lists and
 * history filter show, and turns filter texts back into paths.
 */
#include "ui/main/TListTexts.h"

#include "app/TrimText.h"

QString TListTexts::SizeText(int64_t size)
{
    // The limits are inclusive: 1024 gives "1024 B", 1536 gives "1.5 K", 1048576 gives "1024.0 K".
    if (size <= 1024)
        return QString::asprintf("%lld B", static_cast<long long>(size));
    if (size <= 1048576)
        return QString::asprintf("%.1f K", static_cast<double>(size) / 1024.0);
    return QString::asprintf("%.1f M", static_cast<double>(size) / 1048576.0);
}

QString TListTexts::DateText(TDateTime value)
{
    return QString::fromStdString(platform::FormatDateTime(value));
}

QString TListTexts::DateOrNone(TDateTime value)
{
    return value <= 0 ? QStringLiteral("--- ---") : DateText(value);
}

QString TListTexts::JoinRemark(const std::vector<std::string>& lines)
{
    QString text;
    for (const std::string& line : lines) {
        text += QString::fromStdString(line);
        text += QLatin1String("\r\n");
    }
    // The pairs are replaced first, so each "\r\n" becomes one blank, not two; the break added
    // after the last line ends up trimmed.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return TrimText(text);
}

QString TListTexts::FilterText(const QStringList& paths)
{
    if (paths.isEmpty())
        return AllFilter();
    QString text;
    for (const QString& p : paths)
        text += QLatin1Char('"') + p + QLatin1Char('"');
    return text;
}

QStringList TListTexts::FilterPaths(const QString& filterText)
{
    if (filterText == AllFilter())
        return {};
    // Drops the outer quotes and turns each pair of quotes between paths into a break to split on:
    // the text "a""b" with its outer quotes gives a and b.
    QString inner = filterText.mid(1, filterText.size() - 2);
    inner.replace(QLatin1String("\"\""), QLatin1String("\n"));
    return inner.split(QLatin1Char('\n'));
}
