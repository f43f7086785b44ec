/*
 * Checks the go-to-line dialog. It checks the fixed title, size and buttons, and that SetRange
 * sets both the prompt and the accepted span. OK must be enabled only while the box holds a whole
 * number inside that span, and OK and Cancel must close the dialog with Accepted and Rejected.
 */
#include "ui/diffview/TFmGotoLn.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

TEST(TFmGotoLn, OkOnlyForANumberInRange)
{
    TFmGotoLn dlg;
    EXPECT_EQ(dlg.windowTitle(), "Go to line");
    EXPECT_EQ(dlg.size(), QSize(300, 112));
    auto* edt = dlg.findChild<QLineEdit*>("edtLine");
    auto* ok = dlg.findChild<QPushButton*>("btnOK");
    auto* cancel = dlg.findChild<QPushButton*>("btnCancel");
    ASSERT_TRUE(edt && ok && cancel);
    EXPECT_EQ(ok->text(), "&OK");
    EXPECT_EQ(cancel->text(), "&Cancel");
    EXPECT_TRUE(ok->isDefault());
    EXPECT_FALSE(ok->isEnabled());

    // With a range of 250 the accepted numbers are 1 to 250. Leading blanks and a plus sign pass.
    // Trailing blanks, a minus sign, letters, and an eleven-digit number keep OK disabled.
    dlg.SetRange(250);
    EXPECT_EQ(dlg.findChild<QLabel*>("lbl1")->text(), "Please enter the line number [1,250].");
    struct Case {
        const char* Text;
        bool Enabled;
        int Line;
    } cases[] = {
        {"0", false, 0},    {"251", false, 0},   {"", false, 0},        {"abc", false, 0},
        {"1", true, 1},     {"250", true, 250},  {"  17", true, 17},    {"17 ", false, 0},
        {"-3", false, 0},   {"+9", true, 9},     {"99999999999", false, 0}, {"1x", false, 0},
    };
    for (const Case& c : cases) {
        // Clears the box first, so each case starts from an empty box rather than from the
        // previous case's text.
        edt->setText(QString());
        edt->setText(c.Text);
        EXPECT_EQ(ok->isEnabled(), c.Enabled) << "'" << c.Text << "'";
        if (c.Enabled) {
            EXPECT_EQ(dlg.EnteredLine(), c.Line);
        }
    }
}

TEST(TFmGotoLn, ButtonsCloseWithTheirResults)
{
    TFmGotoLn dlg;
    dlg.SetRange(10);
    dlg.show();
    dlg.findChild<QLineEdit*>("edtLine")->setText("4");
    dlg.findChild<QPushButton*>("btnOK")->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.EnteredLine(), 4);
    // Clicking OK closed the dialog, so it is shown again before Cancel is tried.
    dlg.show();
    dlg.findChild<QPushButton*>("btnCancel")->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

} // namespace
