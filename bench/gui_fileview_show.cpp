// Opens the file viewer on a file, as the main window does (from bytes in memory):
//   quarvel-gui-fileview-show FILE [--read-only] [--shot FILE.png] [--find TEXT]
//                             [--find-shot FILE.png] [--settings-shot FILE.png] [--line N]
//                             [--size WxH] [--close-shot FILE.png]
// The rule files are taken from the program folder (QUARVEL_HOME or the executable's
// folder). With --shot the window is drawn and saved as a PNG picture, --find-shot shows the
// find dialog after searching TEXT, --settings-shot the highlighter settings dialog; then
// the program ends. --close-shot edits the text, closes the window and saves the question
// that asks what to do with the edit (and FILE-screen.png, the whole screen with it); the
// question is answered Cancel. Without a shot the viewer stays open until it is closed.
#include "app/AppGlobals.h"
#include "app/TMessageBox.h"
#include "ui/editor/TTextEditor.h"
#include "ui/fileview/TFmFileView.h"
#include "ui/fileview/TFmFind.h"
#include "ui/fileview/TFmHighLight.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

void Settle(int ms = 300)
{
    for (int i = 0; i < ms / 10; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
}

bool Shoot(QWidget* w, const QString& path)
{
    Settle();
    QScreen* screen = w->screen();
    QPixmap pm = screen ? screen->grabWindow(0, w->frameGeometry().x(), w->frameGeometry().y(),
                                             w->frameGeometry().width(), w->frameGeometry().height())
                        : QPixmap();
    if (pm.isNull() || pm.toImage().allGray())
        pm = w->grab();
    return pm.save(path, "PNG");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QString file, shot, findText, findShot, settingsShot, closeShot;
    bool readOnly = false;
    int line = 0, width = 0, height = 0;
    for (int i = 1; i < argc; ++i) {
        const auto arg = [&](const char* name) { return !std::strcmp(argv[i], name) && i + 1 < argc; };
        if (!std::strcmp(argv[i], "--read-only"))
            readOnly = true;
        else if (arg("--shot"))
            shot = QString::fromLocal8Bit(argv[++i]);
        else if (arg("--find"))
            findText = QString::fromLocal8Bit(argv[++i]);
        else if (arg("--find-shot"))
            findShot = QString::fromLocal8Bit(argv[++i]);
        else if (arg("--settings-shot"))
            settingsShot = QString::fromLocal8Bit(argv[++i]);
        else if (arg("--close-shot"))
            closeShot = QString::fromLocal8Bit(argv[++i]);
        else if (arg("--size"))
            std::sscanf(argv[++i], "%dx%d", &width, &height);
        else if (arg("--line"))
            line = std::atoi(argv[++i]);
        else
            file = QString::fromLocal8Bit(argv[i]);
    }
    if (file.isEmpty()) {
        std::fprintf(stderr, "usage: %s FILE [--read-only] [--shot P.png] [--find TEXT] [--find-shot P.png] "
                             "[--settings-shot P.png] [--line N] [--size WxH]\n", argv[0]);
        return 2;
    }
    InitAppGlobals();
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
        return 1;
    }
    QPointer<TFmFileView> view = TFmFileView::ShowFileView(in, file, !readOnly);
    if (!view)
        return 1;
    if (width > 0 && height > 0) {
        view->showNormal();
        view->resize(width, height);
    }
    if (line > 0) {
        view->sysedt->GoToLine(line);
    }
    bool ok = true;
    if (!shot.isEmpty())
        ok = Shoot(view, shot) && ok;
    if (!findShot.isEmpty()) {
        view->actFind->trigger();
        TFmFind* find = view->FindDialog();
        find->edtFind->setText(findText.isEmpty() ? QStringLiteral("int") : findText);
        find->btnFind->click();
        ok = Shoot(view, findShot.left(findShot.size() - 4) + QStringLiteral("-viewer.png")) && ok;
        ok = Shoot(find, findShot) && ok;
        find->hide();
    }
    if (!settingsShot.isEmpty() && view->sysedt->Highlighter()) {
        TFmHighLight dialog(view, view->sysedt->Highlighter());
        dialog.show();
        ok = Shoot(&dialog, settingsShot) && ok;
    }
    if (!closeShot.isEmpty()) {
        view->sysedt->InsertText(QStringLiteral("/* edited */ "));
        QTimer::singleShot(800, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box) {
                ok = false;
                return;
            }
            ok = Shoot(box, closeShot) && ok;
            if (QScreen* screen = box->screen())
                screen->grabWindow(0).save(closeShot.left(closeShot.size() - 4) + QStringLiteral("-screen.png"), "PNG");
            box->close(); // as Escape: Cancel
        });
        view->close();
        ok = ok && view && view->isVisible(); // Cancel keeps the window
        TMessageBox::SetAnswerer([](const TMessageRequest&) { return 1; }); // then Discard
    }
    if (!shot.isEmpty() || !findShot.isEmpty() || !settingsShot.isEmpty() || !closeShot.isEmpty()) {
        view->close();
        return ok ? 0 : 1;
    }
    return app.exec();
}
