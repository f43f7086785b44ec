#include "app/THelpHandler.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

THelpHandler::THelpHandler(const QString& helpFolder, QObject* parent)
    : QObject(parent), Folder(helpFolder)
{
}

THelpHandler::~THelpHandler()
{
    delete Window.data();
}

void THelpHandler::SetContext(QWidget* w, int context)
{
    if (w)
        w->setProperty(ContextProperty, context);
}

int THelpHandler::ContextOf(const QWidget* w)
{
    for (; w; w = w->parentWidget()) {
        bool ok = false;
        int c = w->property(ContextProperty).toInt(&ok);
        if (ok && c != 0)
            return c;
    }
    return 1;
}

QString THelpHandler::PageOf(int context) const
{
    const QString page = Folder + QStringLiteral("context-%1.html").arg(context);
    return QFileInfo::exists(page) ? page : QString();
}

void THelpHandler::ShowHelpFor(QWidget* w)
{
    if (!w)
        w = QApplication::focusWidget();
    if (!w)
        w = QApplication::activeWindow();
    if (StatusSink)
        StatusSink(QStringLiteral("Manual is loading, please wait..."));
    Last = ContextOf(w);
    const QString page = PageOf(Last);
    if (page.isEmpty())
        return;
    // A modal window (the history viewer, a settings dialog) blocks every window outside it:
    // the manual then becomes a window of that window, so that it can be scrolled and its
    // links followed (it goes when that window goes); otherwise it stands on its own.
    QWidget* modal = QApplication::activeModalWidget();
    if (Window && Window->parentWidget() != modal)
        Window->setParent(modal, Qt::Window);
    if (!Window) {
        Window = new QTextBrowser(modal);
        Window->setWindowFlag(Qt::Window, true);
        Window->setObjectName(QStringLiteral("HelpWindow"));
        Window->setAttribute(Qt::WA_DeleteOnClose);
        // Closing the main window ends the program, even while the manual is open.
        Window->setAttribute(Qt::WA_QuitOnClose, false);
        Window->setOpenLinks(true);
        Window->setOpenExternalLinks(true);
        Window->resize(720, 560);
    }
    Window->setWindowTitle(QStringLiteral("Quarvel manual"));
    Window->setSource(QUrl::fromLocalFile(page));
    Window->show();
    Window->raise();
    Window->activateWindow();
}

bool THelpHandler::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        QWidget* w = qobject_cast<QWidget*>(watched);
        // The help window itself is not a window of the program's own forms.
        if (w && Window && (w == Window || Window->isAncestorOf(w)))
            return false;
        ShowHelpFor(w);
        return true;
    }
    return QObject::eventFilter(watched, event);
}
