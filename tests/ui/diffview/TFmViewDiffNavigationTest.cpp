// The comparison window's keys, find, options and its comparison off the GUI thread.
#include "ui/diffview/TFmViewDiff.h"

#include "app/TMessageBox.h"
#include "app/TModalRunner.h"
#include "repository/CheckedInHolder.h"
#include "repository/RepoTestSupport.h"
#include "ui/diffview/ShowDiff.h"
#include "ui/diffview/TExListBox.h"
#include "ui/diffview/TFrmView.h"

#include "DiffViewTestKit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace dvtest;

namespace {

// Fixture for tests on a live comparison window. The helpers find actions by object name and reach
// the left list through the left view.
class Window : public ProgramFolder {
protected:
    // A shown window comparing two texts, the comparison done.
    std::unique_ptr<TFmViewDiff> Open(const std::string& before, const std::string& after)
    {
        // WA_DeleteOnClose is switched off so that Escape only hides the window and the unique_ptr
        // stays its one owner; with it on, closing would delete the window under the pointer.
        auto w = std::make_unique<TFmViewDiff>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        // A normal state and a 900 by 600 size give every test the same number of visible rows.
        w->setWindowState(Qt::WindowNoState);
        w->resize(900, 600);
        w->show();
        // Lets the shown window lay itself out before the texts arrive.
        QApplication::processEvents();
        w->SetTexts(before, after);
        w->Compare();
        // The comparison runs off the GUI thread, so rows exist only once WaitCompared sees it
        // finish; events are then processed once more before the window is handed back.
        EXPECT_TRUE(WaitCompared(w.get()));
        QApplication::processEvents();
        return w;
    }
    static QAction* Act(QWidget* w, const char* name) { return w->findChild<QAction*>(QString::fromLatin1(name)); }
    static TExListBox* Left(TFmViewDiff* w) { return w->LeftView()->List(); }
};

std::string Numbered(int n, const std::function<std::string(int)>& line)
{
    std::string text;
    for (int i = 1; i <= n; ++i)
        text += line(i) + "\n";
    return text;
}

TEST_F(Window, KeysWalkTheDifferencesAndPutThemAThirdFromTheTop)
{
    // 300 lines; lines 100, 101 and 250 changed.
    const std::string before = Numbered(300, [](int i) { return "line " + std::to_string(i); });
    const std::string after = Numbered(300, [](int i) {
        return "line " + std::to_string(i) + (i == 100 || i == 101 || i == 250 ? " changed" : "");
    });
    auto w = Open(before, after);
    TExListBox* list = Left(w.get());
    EXPECT_EQ(w->focusWidget(), list) << "arrows and Page Down work at once";
    EXPECT_EQ(list->ItemIndex(), 0);
    // Each expected top row below is the target row minus a third of this count; with 30 visible
    // rows, row 249 would put row 239 at the top.
    const int vr = w->VisibleRows();
    ASSERT_GT(vr, 6);

    // Next lands on the first row of the next block (99, then 249), and prior lands on the last
    // row of the block before (100). From row 100, inside the first block, Shift+F8 finds no
    // earlier block and stays put. Alt+End and Alt+Home go to the first rows of the last and first
    // blocks.
    struct Step {
        int Key;
        Qt::KeyboardModifiers Mods;
        int WantRow;
    } steps[] = {
        {Qt::Key_Down, Qt::AltModifier, 99},   {Qt::Key_F8, Qt::NoModifier, 249},
        {Qt::Key_Up, Qt::AltModifier, 100},    {Qt::Key_F8, Qt::ShiftModifier, 100},
        {Qt::Key_End, Qt::AltModifier, 249},   {Qt::Key_Home, Qt::AltModifier, 99},
    };
    for (const Step& s : steps) {
        QTest::keyClick(list, static_cast<Qt::Key>(s.Key), s.Mods);
        EXPECT_EQ(list->ItemIndex(), s.WantRow) << "key " << s.Key;
        // The right list follows the left one to the same row.
        EXPECT_EQ(w->RightView()->List()->ItemIndex(), s.WantRow);
        EXPECT_EQ(list->TopIndex(), s.WantRow - vr / 3) << "a third from the top, so the whole block shows";
    }
    // Plain arrows still move the current row.
    QTest::keyClick(list, Qt::Key_Down);
    // Down from row 99, where Alt+Home left it, goes to row 100.
    EXPECT_EQ(list->ItemIndex(), 100);

    // Escape closes the window.
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(Window, FindOnEitherSideWithCaseAndWholeWords)
{
    // Row 2 differs on both sides, and row 5 exists only on the right, so the left row 5 is
    // filler; a find there still moves the left list to row 5.
    const std::string before = "alpha\nbeta\ngamma one\nDelta\nshared\n";
    const std::string after = "alpha\nbeta\ngamma two\nDelta\nshared\nfindme here\n";
    auto w = Open(before, after);
    struct Case {
        const char* Text;
        bool MatchCase, WholeWord, Backward;
        int From, WantRow; // -1: not found, the row stays
    } cases[] = {
        {"two", false, false, false, 0, 2},      // only on the right side
        {"one", false, false, false, 0, 2},      // only on the left side
        {"delta", false, false, false, 0, 3},    // letter case ignored
        {"delta", true, false, false, 0, -1},    // but not with match case
        {"Delta", true, false, false, 0, 3},
        {"findme", false, false, false, 0, 5},
        {"find", false, true, false, 0, -1},     // not a whole word
        {"here", false, true, false, 0, 5},
        {"alpha", false, false, true, 4, 0},     // backwards
        {"alpha", false, false, false, 0, -1},   // onward from the row after the current one
    };
    // Each case first makes From current, then searches. A miss leaves the current row where it
    // was, which is why the expected row falls back to From.
    for (const Case& c : cases) {
        w->ShowRow(c.From);
        const bool found = w->FindNext(c.Text, c.MatchCase, c.WholeWord, c.Backward);
        EXPECT_EQ(found, c.WantRow >= 0) << c.Text;
        EXPECT_EQ(Left(w.get())->ItemIndex(), c.WantRow >= 0 ? c.WantRow : c.From) << c.Text;
        if (c.WantRow >= 0) {
            EXPECT_TRUE(Left(w.get())->Selected(c.WantRow)) << "the found row is selected";
        }
    }
    // F3 and Shift+F3 go on with the dialog's text; a miss says so in the status text.
    Act(w.get(), "actFind")->trigger();
    // After actFind the search text is taken from edtFind. F3 searches onward from the row after
    // row 0, so "a" first hits beta on row 1, and Shift+F3 goes back to alpha on row 0.
    auto* edit = w->findChild<QLineEdit*>("edtFind");
    ASSERT_NE(edit, nullptr);
    edit->setText("a");
    w->ShowRow(0);
    QTest::keyClick(Left(w.get()), Qt::Key_F3);
    EXPECT_EQ(Left(w.get())->ItemIndex(), 1);
    QTest::keyClick(Left(w.get()), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(Left(w.get())->ItemIndex(), 0);
    edit->setText("nowhere");
    QTest::keyClick(Left(w.get()), Qt::Key_F3);
    // Only the status text reports the miss.
    EXPECT_EQ(w->StatusText(), "Can't find [nowhere].");
}

TEST_F(Window, OptionsPairLinesEqualUnderThemAndAreStored)
{
    const std::string before = "int a = 1;\r\nFOO();\nreturn  0;\n";
    const std::string after = "int a =  1;\nfoo();\nreturn 0;\n";
    auto w = Open(before, after);
    EXPECT_EQ(w->ChangedCount(), 3) << "blanks and letter case count by default";
    struct Step {
        const char* Action;
        int WantChanged;
    } steps[] = {
        {"actIgnoreSpaceChange", 1}, // FOO vs foo remains
        {"actIgnoreCase", 0},
        {"actIgnoreLineEnds", 1},    // now the CR LF of the first line counts
        {"actIgnoreLineEnds", 0},
        {"actIgnoreSpaceChange", 2},
        {"actIgnoreAllSpace", 0},
    };
    for (const Step& s : steps) {
        Act(w.get(), s.Action)->trigger();
        ASSERT_TRUE(WaitCompared(w.get()));
        EXPECT_EQ(w->ChangedCount(), s.WantChanged) << s.Action;
        // The title ends with the identical-files text when nothing changed, or with the
        // changed-line count otherwise.
        EXPECT_TRUE(w->windowTitle().endsWith(s.WantChanged == 0 ? QString("The files are identical.")
                                                                 : QString("Changed line: %1").arg(s.WantChanged)))
            << w->windowTitle().toStdString();
    }
    // Equal rows under an option still hold the real lines: copying gives them.
    Left(w.get())->setFocus();
    // Only left row 0 is selected and the right selection is cleared, so the copy holds the left
    // line alone: its own text with one blank, not the right side's two.
    Left(w.get())->ClearSelection();
    Left(w.get())->SetSelected(0, true);
    w->RightView()->List()->ClearSelection();
    Act(w.get(), "actCopy")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "int a = 1;\n");
    // Stored with the other toggles; a new window starts with them.
    const TCompareOptions o = TFmViewDiff().Options();
    EXPECT_TRUE(o.IgnoreAllSpace);
    EXPECT_TRUE(o.IgnoreCase);
    EXPECT_FALSE(o.IgnoreSpaceChange);
    EXPECT_TRUE(o.IgnoreLineEnds);
}

TEST_F(Window, ACancelledComparisonClosesTheWindowAndAFinishedOneShowsRows)
{
    std::string before, after;
    // The same lines in two orders: the longest comparison of this size.
    for (long long i = 0; i < 20000; ++i) {
        before += std::to_string(i * 7919 % 20011) + "\n";
        after += std::to_string(i * 104729 % 20011) + "\n";
    }
    // Held in a QPointer, which reads null once the window is destroyed.
    QPointer<TFmViewDiff> w = new TFmViewDiff;
    w->show();
    w->SetTexts(before, after);
    w->Compare();
    // Compare returns at once while the work runs off the GUI thread, so no row exists yet.
    EXPECT_TRUE(w->Comparing());
    EXPECT_EQ(w->RowCount(), 0) << "the rows follow the comparison";
    w->findChild<QPushButton*>("btnCancelCompare")->click();
    // Flushes deferred deletions, so a window scheduled for deletion by the cancel is actually
    // destroyed before the pointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w) << "cancelling closes the window";

    // The same texts compared to the end.
    auto done = Open(before, after);
    // There are more rows than either side has lines, since the two orders cannot all be lined up
    // row for row.
    EXPECT_GT(done->RowCount(), 20000);
    EXPECT_FALSE(done->Comparing());
}

TEST_F(Window, CaptionNamesTheFileAndTheVersions)
{
    QPointer<TFmViewDiff> w = ShowDiffTexts("a\n", "b\n",
                                            TDiffTitles{"/work/main.c", DiffCaption("/work/main.c", "checked-in copy", "working file"),
                                                        "/work/main.c"},
                                            false);
    ASSERT_TRUE(WaitCompared(w.data()));
    // The title takes the file name from the path, then the caption from DiffCaption, then the
    // counts; "a" against "b" is one changed line.
    EXPECT_EQ(w->windowTitle(),
              "main.c: checked-in copy <-> working file - Deleted line: 0, Added line: 0, Changed line: 1");
    EXPECT_EQ(w->RightView()->FileNameBox()->text(), "[After Change] /work/main.c");
    // ShowDiffTexts handed back a bare pointer, so the test deletes the window itself.
    delete w.data();
}

TEST(WindowSave, OverACheckedInWorkingFileIsRefused)
{
    TRepoSandbox box;
    TProject* p = box.OpenNewProject("Demo");
    auto ids = box.AddWorkFiles(p, {{"a.c", "stored\n"}});
    // a.c is checked into project Demo before the app globals are set up from the sandbox's
    // program folder.
    ASSERT_TRUE(p->CheckIn(ids, {}, false));
    InitAppGlobals(box.Program());
    const std::string target = box.WorkFile("a.c");
    const std::string old = platform::ReadWholeFile(target);

    TFmViewDiff w;
    w.SetTexts("left text\n", "right text\n");
    w.CompareNow();
    // The modal hook answers the save dialog with the checked-in working file and rejects any
    // other dialog; message boxes are recorded and answered OK.
    TModalRunner::SetHook([&](QDialog& d) {
        auto* dlg = qobject_cast<QFileDialog*>(&d);
        if (!dlg)
            return int(QDialog::Rejected);
        dlg->selectFile(QString::fromStdString(target));
        return int(QDialog::Accepted);
    });
    std::vector<TMessageRequest> boxes;
    TMessageBox::SetAnswerer([&](const TMessageRequest& r) {
        boxes.push_back(r);
        return int(mbOK);
    });
    w.actSaveLeftExecute();
    // Both hooks are cleared before the assertions, so a failing ASSERT cannot leave them set for
    // later tests.
    TModalRunner::SetHook(nullptr);
    TMessageBox::SetAnswerer(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Icon, TMsgIcon::Error);
    EXPECT_TRUE(boxes[0].Text.contains("a.c")) << boxes[0].Text.toStdString();
    EXPECT_TRUE(boxes[0].Text.contains("Demo")) << boxes[0].Text.toStdString();
    EXPECT_EQ(platform::ReadWholeFile(target), old) << "the working file is untouched";
}

} // namespace
