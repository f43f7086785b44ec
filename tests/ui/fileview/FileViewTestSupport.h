// A temporary program folder with the shipped rule files, and recorders for the message
// boxes and modal dialogs of the file viewer.
#pragma once

#include "app/AppGlobals.h"
#include "app/TMessageBox.h"
#include "app/TModalRunner.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

// Fixture base: each test gets its own temporary program folder with a Highlighters subfolder
// holding copies of every *.hgl file from the source data folder, and message boxes and modal
// dialogs routed to the recorders below.
class FileViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stops the test when the temporary folder could not be made, before the globals are
        // pointed at it.
        ASSERT_TRUE(Home.isValid());
        InitAppGlobals(Home.path().toStdString());
        QDir().mkpath(RuleFolder());
        const QDir shipped(QStringLiteral(QV_SOURCE_DATA_DIR "/Highlighters"));
        for (const QString& name : shipped.entryList({QStringLiteral("*.hgl")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(shipped.filePath(name), RuleFolder() + name));
        // Every message box is answered OK and its text appended to Messages, so tests compare the
        // exact texts shown.
        TMessageBox::SetAnswerer([this](const TMessageRequest& r) {
            Messages << r.Text;
            return int(mbOK);
        });
        // With no Dialog set, every modal dialog is answered Rejected.
        TModalRunner::SetHook([this](QDialog& d) { return Dialog ? Dialog(d) : int(QDialog::Rejected); });
    }
    void TearDown() override
    {
        // Both hooks capture this, so they are cleared before the fixture goes away.
        TMessageBox::SetAnswerer({});
        TModalRunner::SetHook({});
    }

    // Ends with a slash, so callers append a file name directly.
    QString RuleFolder() const { return Home.path() + QStringLiteral("/Highlighters/"); }
    // Writes content to a file of that name in the program folder, replacing any earlier one, and
    // returns its path; a failed open is a test failure, but the path is still returned.
    QString WorkFile(const QString& name, const QByteArray& content)
    {
        const QString path = Home.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        return path;
    }
    static QByteArray Read(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened reads as "<unreadable>", so a comparison with expected
        // content fails.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    QTemporaryDir Home;
    QStringList Messages;
    std::function<int(QDialog&)> Dialog; // answers the next modal dialogs
};
