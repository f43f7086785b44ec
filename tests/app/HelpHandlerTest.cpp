/*
 * Checks that F1, caught by THelpHandler as an application-wide event filter, opens the page
 * context-N.html from the handler's folder for the context set on the focused widget or its
 * nearest ancestor, and reports a loading message through the status sink. The browser it shows is
 * kept by the handler and handed out by Browser(); each test removes the filter again so later
 * tests meet no stray handler.
 */
#include "app/THelpHandler.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(HelpHandler, F1OpensThePageOfTheNearestContext)
{
    QTemporaryDir dir;
    for (int c : {1, 6}) {
        QFile f(dir.path() + QStringLiteral("/context-%1.html").arg(c));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("<h1>Context %1</h1>").arg(c).toUtf8());
    }
    // The folder ends with a slash, since page names are appended to it.
    THelpHandler help(dir.path() + "/");
    QString status;
    help.SetStatusSink([&](const QString& s) { status = s; });
    qApp->installEventFilter(&help);

    QWidget viewer;
    THelpHandler::SetContext(&viewer, 6);
    auto* inner = new QWidget(&viewer);
    auto* edit = new QLineEdit(inner);
    QWidget plain;
    auto* plainEdit = new QLineEdit(&plain);

    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(edit, &f1);
    // edit has no context of its own; its grandparent viewer's 6 is found by walking up the
    // parents.
    EXPECT_EQ(help.LastContext(), 6);
    EXPECT_EQ(status, "Manual is loading, please wait...");
    ASSERT_NE(help.Browser(), nullptr);
    EXPECT_TRUE(help.Browser()->toHtml().contains("Context 6"));

    QApplication::sendEvent(plainEdit, &f1);
    // Neither plainEdit nor plain has a context, so the default 1 is used.
    EXPECT_EQ(help.LastContext(), 1);
    EXPECT_TRUE(help.Browser()->toHtml().contains("Context 1"));

    // A context without a page changes only the status text.
    THelpHandler::SetContext(&plain, 8);
    status.clear();
    help.Browser()->setHtml("unchanged");
    QApplication::sendEvent(plainEdit, &f1);
    EXPECT_EQ(help.LastContext(), 8);
    EXPECT_EQ(status, "Manual is loading, please wait...");
    EXPECT_TRUE(help.Browser()->toHtml().contains("unchanged"));
    qApp->removeEventFilter(&help);
}

TEST(HelpHandler, ManualOpenedFromAModalWindowBelongsToIt)
{
    QTemporaryDir dir;
    QFile f(dir.path() + "/context-7.html");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<h1>Viewer</h1>");
    f.close();
    THelpHandler help(dir.path() + "/");
    qApp->installEventFilter(&help);
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);

    QWidget main;
    THelpHandler::SetContext(&main, 7);
    QApplication::sendEvent(&main, &f1);
    ASSERT_NE(help.Browser(), nullptr);
    // Outside a modal window the browser is a top-level window with no parent.
    EXPECT_EQ(help.Browser()->parentWidget(), nullptr);
    // An open manual does not keep the program running once the main window is closed.
    EXPECT_FALSE(help.Browser()->testAttribute(Qt::WA_QuitOnClose));

    // While a modal window runs, every window outside it is blocked: the manual becomes a
    // window of the modal one, so that it can be used, and goes with it.
    {
        QDialog modal;
        THelpHandler::SetContext(&modal, 7);
        modal.setModal(true);
        modal.show();
        ASSERT_EQ(QApplication::activeModalWidget(), &modal);
        auto* edit = new QLineEdit(&modal);
        QApplication::sendEvent(edit, &f1);
        ASSERT_NE(help.Browser(), nullptr);
        EXPECT_EQ(help.Browser()->parentWidget(), &modal);
        EXPECT_TRUE(help.Browser()->isWindow());
        EXPECT_TRUE(help.Browser()->isVisible());
    }
    // Destroying the modal window at the end of the block destroyed the manual it owned, and
    // Browser() then reports null.
    EXPECT_EQ(help.Browser(), nullptr);

    // Afterwards the manual stands on its own again.
    QApplication::sendEvent(&main, &f1);
    // The next F1 outside any modal window makes a new parentless browser.
    ASSERT_NE(help.Browser(), nullptr);
    EXPECT_EQ(help.Browser()->parentWidget(), nullptr);
    EXPECT_TRUE(help.Browser()->toHtml().contains("Viewer"));
    qApp->removeEventFilter(&help);
}

TEST(HelpHandler, ShippedManualHasAPagePerContext)
{
    THelpHandler help(QStringLiteral(QV_SOURCE_DATA_DIR) + "/help/");
    // Contexts 1 to 8 of the shipped manual each resolve to a non-empty page.
    for (int c = 1; c <= 8; ++c)
        EXPECT_FALSE(help.PageOf(c).isEmpty()) << c;
}

} // namespace
