/*
 * Keeps the title in a function-local static, which starts as the short title on first use and is
 * replaced by SetApplicationTitle.
 */
#include "app/AppTitle.h"

#include "app/AppTexts.h"

namespace {
QString& Title()
{
    static QString title = QString::fromLatin1(apptext::ShortTitle);
    return title;
}
} // namespace

QString ApplicationTitle()
{
    return Title();
}

void SetApplicationTitle(const QString& title)
{
    Title() = title;
}
