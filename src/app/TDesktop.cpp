/*
 * Passes open requests to the installed opener when one is set, and otherwise to the desktop
 * services; setting an empty opener restores that default.
 */
#include "app/TDesktop.h"

#include <QDesktopServices>

namespace {
TDesktop::Opener& CurrentOpener()
{
    static TDesktop::Opener opener;
    return opener;
}
} // namespace

bool TDesktop::Open(const QUrl& url)
{
    if (CurrentOpener())
        return CurrentOpener()(url);
    return QDesktopServices::openUrl(url);
}

void TDesktop::SetOpener(Opener opener)
{
    CurrentOpener() = std::move(opener);
}
