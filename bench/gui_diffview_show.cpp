// Opens the difference viewer on two files, the older one first:
//   quarvel-gui-diffview-show OLD NEW [--shot FILE.png] [--next N] [--down N] [--size WxH] [--dark]
// With --shot the window is drawn, moved N differences on (--next) and then N rows down
// (--down, as the Down key in the left list does), saved as a PNG picture of the screen and
// closed; without it the viewer stays open until it is closed. --dark paints with a dark
// palette.
#include "app/AppGlobals.h"
#include "ui/diffview/ShowDiff.h"
#include "ui/diffview/TExListBox.h"
#include "ui/diffview/TFmViewDiff.h"
#include "ui/diffview/TFrmView.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPalette>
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
        std::cerr << "usage: " << argv[0] << " OLD NEW [--shot FILE.png] [--next N] [--down N] [--size WxH] [--dark]\n";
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
        else if (!std::strcmp(argv[i], "--dark")) {
            QPalette dark;
            dark.setColor(QPalette::Window, QColor(45, 45, 48));
            dark.setColor(QPalette::WindowText, QColor(220, 220, 220));
            dark.setColor(QPalette::Base, QColor(30, 30, 30));
            dark.setColor(QPalette::AlternateBase, QColor(40, 40, 40));
            dark.setColor(QPalette::Text, QColor(220, 220, 220));
            dark.setColor(QPalette::Button, QColor(50, 50, 52));
            dark.setColor(QPalette::ButtonText, QColor(220, 220, 220));
            dark.setColor(QPalette::Highlight, QColor(38, 79, 120));
            dark.setColor(QPalette::HighlightedText, Qt::white);
            QApplication::setStyle(QStringLiteral("Fusion"));
            QApplication::setPalette(dark);
        }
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
    // Waits for the comparison (it runs on a worker thread), then moves and takes the picture.
    auto act = [&] {
        for (int i = 0; i < next; ++i)
            if (QAction* a = w->findChild<QAction*>(QStringLiteral("actNextDiff")))
                a->trigger();
        TExListBox* list = w->LeftView()->List();
        list->setFocus();
        for (int i = 0; i < down; ++i) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QApplication::sendEvent(list, &key);
        }
        QTimer::singleShot(600, [&] {
            if (!w)
                return;
            QPixmap pm = w->screen()->grabWindow(0);
            if (pm.isNull() || pm.toImage().allGray())
                pm = w->grab();
            if (!pm.save(QString::fromStdString(shot)))
                std::cerr << "cannot save " << shot << "\n";
            w->close();
        });
    };
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (w && !w->Comparing()) {
            poll.stop();
            QTimer::singleShot(300, act);
        }
    });
    poll.start(50);
    return app.exec();
}
