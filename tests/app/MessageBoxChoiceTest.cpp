// Boxes with buttons of their own, shown for real (no answerer) and pressed from a timer.
#include "app/TMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `act` on the message box once it is up; polls by re-arming a timer that owns a copy of
// `act` (no object refers to itself, so nothing outlives the test).
void WhenShown(const std::function<void(QMessageBox&)>& act)
{
    // A zero delay runs the check from the first event loop to turn, which here is the modal loop
    // the call under test enters. Until a message box is the active modal widget, the check
    // re-arms itself every 10 ms.
    QTimer::singleShot(0, [act] {
        // qobject_cast gives null both when no modal widget is active and when the active one is
        // not a QMessageBox, so either case falls through to the retry.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            act(*box);
            return;
        }
        QTimer::singleShot(10, [act] { WhenShown(act); });
    });
}

// Collects the texts in the order buttons() returns them; the tests check only membership and
// count, so no layout order is assumed.
QStringList Captions(const QMessageBox& box)
{
    QStringList captions;
    for (QAbstractButton* b : box.buttons())
        captions << b->text();
    return captions;
}

// Each '&' marks a mnemonic letter and stays part of the text that is compared; the indices are 0
// for &Keep, 1 for &Restore and 2 for &Cancel.
const QStringList kChoices = {"&Keep", "&Restore", "&Cancel"};

TEST(MessageBoxChoice, ButtonPressedGivesItsIndex)
{
    QString defaultCaption;
    QStringList captions;
    // The lambda captures the locals by reference; they outlive it because Choose only returns
    // after the click has closed the box.
    WhenShown([&](QMessageBox& box) {
        captions = Captions(box);
        // defaultButton() can be null, so it is checked before its text is read.
        defaultCaption = box.defaultButton() ? box.defaultButton()->text() : QString();
        for (QAbstractButton* b : box.buttons())
            if (b->text() == "&Restore")
                b->click();
    });
    // Clicking &Restore must return 1, its position in kChoices, whatever order the box lays its
    // buttons in; the 0 passed here is the default checked just below.
    EXPECT_EQ(TMessageBox::Choose(nullptr, "Keep or restore?", QString(), TMsgIcon::Warning, kChoices, 0, 2), 1);
    EXPECT_EQ(defaultCaption, "&Keep");
    EXPECT_EQ(captions.size(), 3);
    for (const QString& c : kChoices)
        EXPECT_TRUE(captions.contains(c)) << c.toStdString();
}

TEST(MessageBoxChoice, EscapePressesTheEscapeButton)
{
    WhenShown([](QMessageBox& box) {
        // A synthetic key press sent straight to the box, so it takes the same path as a real
        // Escape key.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&box, &esc);
    });
    // 2 is the last argument and the index of &Cancel, so Escape returns the index given for it.
    EXPECT_EQ(TMessageBox::Choose(nullptr, "Keep or restore?", QString(), TMsgIcon::Warning, kChoices, 0, 2), 2);
}

TEST(MessageBoxChoice, LongTextShowsItsFirstLineAndTheOthersInAListThatScrolls)
{
    // A list of 3,000 file names: the box stays within the screen, every name in the list.
    QString text = "These files were not added:";
    // Lines are joined with '\r'. The text before the first '\r' is expected in the label and the
    // remaining 3,000 lines in the list named memLines.
    for (int i = 1; i <= 3000; ++i)
        text += "\r/home/someone/src/file" + QString::number(i) + ".c: not a regular file";
    QString shown, listed;
    QSize boxSize, screen;
    bool scrolls = false, belowText = false, aboveButtons = false;
    WhenShown([&](QMessageBox& box) {
        shown = box.text();
        // If the list is not found, listed stays empty and the flags stay false, so the
        // expectations below fail instead of dereferencing null.
        if (auto* list = box.findChild<QPlainTextEdit*>("memLines")) {
            listed = list->toPlainText();
            // A scroll bar maximum above zero means the list's content is taller than its visible
            // area.
            scrolls = list->verticalScrollBar()->maximum() > 0;
            // Laid out between the text and the buttons, covering neither.
            const QRect at = list->geometry();
            belowText = at.top() >= box.findChild<QLabel*>("qt_msgbox_label")->geometry().bottom();
            aboveButtons = at.bottom() <= box.findChild<QDialogButtonBox*>()->geometry().top();
        }
        boxSize = box.frameGeometry().size();
        screen = box.screen()->availableGeometry().size();
        // Clicking any button closes the box, which lets Show return.
        box.buttons().first()->click();
    });
    TMessageBox::Show(nullptr, text, QString(), TMsgIcon::Error, mbOK);
    EXPECT_EQ(shown, "These files were not added:");
    // The expected list drops everything up to and including the first '\r' and turns the other
    // separators into '\n'; for example, "A\rB\rC" becomes "B\nC".
    EXPECT_EQ(listed, text.mid(text.indexOf('\r') + 1).replace('\r', '\n'));
    EXPECT_TRUE(scrolls);
    EXPECT_TRUE(belowText);
    EXPECT_TRUE(aboveButtons);
    // frameGeometry includes the window frame, so the whole window is compared with the screen's
    // free area.
    EXPECT_LE(boxSize.height(), screen.height());
    EXPECT_LE(boxSize.width(), screen.width());
}

TEST(MessageBoxChoice, ALongParagraphWrapsWithinTheScreen)
{
    QString text;
    // 400 copies of "word " make one 2,000-character paragraph with no line breaks of its own.
    for (int i = 0; i < 400; ++i)
        text += "word ";
    int boxWidth = 0, screenWidth = 0;
    WhenShown([&](QMessageBox& box) {
        boxWidth = box.frameGeometry().width();
        screenWidth = box.screen()->availableGeometry().width();
        box.buttons().first()->click();
    });
    TMessageBox::Show(nullptr, text, QString(), TMsgIcon::Information, mbOK);
    // A width above zero proves that the lambda ran before the checks.
    EXPECT_GT(boxWidth, 0);
    EXPECT_LE(boxWidth, screenWidth);
}

TEST(MessageBoxChoice, BoxesHaveNoMinimiseOrMaximiseButton)
{
    Qt::WindowFlags flags;
    WhenShown([&](QMessageBox& box) {
        flags = box.windowFlags();
        box.buttons().first()->click();
    });
    TMessageBox::Show(nullptr, "Done.", QString(), TMsgIcon::Information, mbOK);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
}

TEST(MessageBoxChoice, ALongPathIsNotBrokenAcrossLines)
{
    const QString path = "/home/someone/projects/firmware/boards/rev-b/drivers/uart/src/uart_dma_receive.c";
    int labelWidth = 0, pathWidth = 0;
    WhenShown([&](QMessageBox& box) {
        auto* label = box.findChild<QLabel*>("qt_msgbox_label");
        if (label) {
            labelWidth = label->width();
            // horizontalAdvance gives the path's width in the label's own font; a label at least
            // that wide can hold the path on one line.
            pathWidth = label->fontMetrics().horizontalAdvance(path);
        }
        box.buttons().first()->click();
    });
    TMessageBox::Show(nullptr, "Changed files:\r" + path, QString(), TMsgIcon::Error, mbOK);
    EXPECT_GT(pathWidth, 0);
    EXPECT_GE(labelWidth, pathWidth);
}

TEST(MessageBoxChoice, AnswererGetsTheCaptionsAndAnOutOfRangeAnswerIsNone)
{
    std::vector<TMessageRequest> seen;
    int answer = 1;
    // The answerer stands in for the real box: it records each request and returns its index as
    // the user's choice.
    TMessageBox::SetAnswerer([&](const TMessageRequest& r) { seen.push_back(r); return answer; });
    EXPECT_EQ(TMessageBox::Choose(nullptr, "?", "Check out", TMsgIcon::Warning, kChoices, 0), 1);
    answer = 3;
    // 3 is one past the last index of the three choices, so Choose reports -1.
    EXPECT_EQ(TMessageBox::Choose(nullptr, "?", "Check out", TMsgIcon::Warning, kChoices, 0), -1);
    // Cleared before the ASSERT below, so a failed assertion cannot leave the answerer set for
    // later tests.
    TMessageBox::SetAnswerer(nullptr);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Choices, kChoices);
    EXPECT_EQ(seen[0].DefaultButton, 0);
    // Buttons stays 0 when the request carries its own choices.
    EXPECT_EQ(seen[0].Buttons, 0);
    EXPECT_EQ(seen[0].Caption, "Check out");
}

} // namespace
