/*
 * Tests the change-comment dialog. OK is enabled only for a comment with non-blank text. Cancel or
 * Escape stores the typed lines in the settings, and the next dialog opens with them selected. OK
 * erases the stored comment, and a title-bar close stores nothing. Each test sets up the app
 * globals on its own temporary folder.
 */
#include "ui/main/TFmRemark.h"

#include "app/AppGlobals.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class RemarkDialog : public ::testing::Test {
protected:
    // SetUp runs before every test, so each test reads and writes settings in a fresh temporary
    // folder, and a stored comment never carries into another test.
    void SetUp() override { InitAppGlobals(Dir.path().toStdString()); }
    QTemporaryDir Dir;
};

TEST_F(RemarkDialog, OkOnlyForANonBlankComment)
{
    TFmRemark dlg(nullptr);
    EXPECT_EQ(dlg.windowTitle(), "Please enter the change comments");
    EXPECT_FALSE(dlg.btnOK()->isEnabled());
    EXPECT_FALSE(dlg.chkCheckOut()->isChecked());
    EXPECT_EQ(dlg.chkCheckOut()->text(), "keep files checked-out state");
    EXPECT_FALSE(dlg.lblNow()->text().isEmpty());
    // Spaces, tabs and newlines alone count as blank, so OK stays disabled.
    dlg.mmoRemark()->setPlainText("  \n\t\n ");
    EXPECT_FALSE(dlg.btnOK()->isEnabled());
    dlg.mmoRemark()->setPlainText("\n fixed it \n");
    EXPECT_TRUE(dlg.btnOK()->isEnabled());
    dlg.mmoRemark()->clear();
    EXPECT_FALSE(dlg.btnOK()->isEnabled());
}

TEST_F(RemarkDialog, CancelKeepsTheCommentAndOkErasesIt)
{
    {
        TFmRemark dlg(nullptr);
        dlg.mmoRemark()->setPlainText("first line\nsecond line");
        dlg.btnCancel()->click();
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
    // The dialog has gone out of scope here, so the stored comment is read after the dialog has
    // ended; its two lines give a Count of 2.
    TSettings& s = AppSettings();
    EXPECT_EQ(s.File().ReadInteger("Remark", "Count", 0), 2);
    EXPECT_EQ(s.SavedRemark(), (std::vector<std::string>{"first line", "second line"}));

    TFmRemark again(nullptr);
    again.show();
    EXPECT_EQ(again.mmoRemark()->toPlainText(), "first line\nsecond line");
    EXPECT_TRUE(again.btnOK()->isEnabled());
    // The saved comment is selected, so typing replaces it.
    EXPECT_EQ(again.mmoRemark()->textCursor().selectedText().size(), QString("first line\nsecond line").size());
    EXPECT_EQ(again.Remark(), (std::vector<std::string>{"first line", "second line"}));
    again.chkCheckOut()->setChecked(true);
    again.btnOK()->click();
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_TRUE(again.KeepCheckedOut());
    // Accepting with OK erases the comment that was stored earlier.
    EXPECT_FALSE(s.HasSavedRemark());
}

TEST_F(RemarkDialog, EscapeCancelsButTheTitleBarCloseSavesNothing)
{
    {
        TFmRemark dlg(nullptr);
        dlg.show();
        dlg.mmoRemark()->setPlainText("by escape");
        QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
    EXPECT_EQ(AppSettings().SavedRemark(), (std::vector<std::string>{"by escape"}));
    {
        TFmRemark dlg(nullptr);
        dlg.show();
        dlg.mmoRemark()->setPlainText("closed by the title bar");
        // This close also ends with Rejected, yet the settings keep the earlier "by escape"
        // comment unchanged.
        dlg.close();
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
    EXPECT_EQ(AppSettings().SavedRemark(), (std::vector<std::string>{"by escape"}));
}

} // namespace
