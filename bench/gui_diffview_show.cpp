// Opens the difference viewer on two files, the older one first:
//   quarvel-gui-diffview-show OLD NEW [--shot FILE.png] [--next N] [--down N] [--size WxH]
// With --shot the window is drawn, moved N differences on (--next) and then N rows down
// (--down, as the Down key in the left list does), saved as a PNG picture of the screen and
// closed; without it the viewer stays open until it is closed.
#include "app/AppGlobals.h"
#include "ui/diffview/ShowDiff.h"
#include "ui/diffview/TExListBox.h"
#include "ui/diffview/TFmViewDiff.h"
#include "ui/diffview/TFrmView.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

bool ReadFile(const char* path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::cerr << "usage: " << argv[0] << " OLD NEW [--shot FILE.png] [--next N] [--down N] [--size WxH]\n";
        return 2;
    }
    std::string shot;
    int next = 0;
    int down = 0;
    int width = 0, height = 0;
    for (int i = 3; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--shot") && i + 1 < argc)
            shot = argv[++i];
        else if (!std::strcmp(argv[i], "--next") && i + 1 < argc)
            next = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--down") && i + 1 < argc)
            down = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--size") && i + 1 < argc)
            std::sscanf(argv[++i], "%dx%d", &width, &height);
    }
    InitAppGlobals();
    std::string text1, text2;
    if (!ReadFile(argv[1], text1) || !ReadFile(argv[2], text2)) {
        std::cerr << "cannot read the files\n";
        return 1;
    }
    QPointer<TFmViewDiff> w = ShowDiffStreams(text1, text2, argv[1], argv[2]);
    if (!w) {
        std::cerr << "the viewer could not be shown\n";
        return 1;
    }
    QObject::connect(w.data(), &QObject::destroyed, &app, &QApplication::quit);
    if (shot.empty())
        return app.exec();

    if (width > 0 && height > 0) {
        w->setWindowState(Qt::WindowNoState);
        w->setGeometry(0, 0, width, height);
    }
    QTimer::singleShot(300, [&] {
        if (!w)
            return;
        for (int i = 0; i < next; ++i)
            if (QAction* a = w->findChild<QAction*>(QStringLiteral("actNextDiff")))
                a->trigger();
        TExListBox* list = w->LeftView()->List();
        list->setFocus();
        for (int i = 0; i < down; ++i) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QApplication::sendEvent(list, &key);
        }
    });
    QTimer::singleShot(900, [&] {
        if (!w)
            return;
        QPixmap pm = w->screen()->grabWindow(0);
        if (pm.isNull() || pm.toImage().allGray())
            pm = w->grab();
        if (!pm.save(QString::fromStdString(shot)))
            std::cerr << "cannot save " << shot << "\n";
        w->close();
    });
    return app.exec();
}
