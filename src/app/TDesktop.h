// The desktop shell: opening a web address, a mail address or a file with the program the
// desktop associates with it. Tests install an opener that records the request instead.
#pragma once

#include <QUrl>

#include <functional>

class TDesktop {
public:
    using Opener = std::function<bool(const QUrl&)>;

    static bool Open(const QUrl& url);
    static void SetOpener(Opener opener);
};
