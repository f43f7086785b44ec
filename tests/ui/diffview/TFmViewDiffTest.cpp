/*
 * Exercises the two-sided comparison window. Tests either fill it with rows of known kinds or
 * compare given texts, then drive its actions, keys and mouse. They check the lists, titles,
 * clipboard, saved files, stored settings and painted pixels. Modal dialogs are answered either by
 * a timer that waits for the next modal widget or by hooks on TModalRunner and TMessageBox, which
 * each test clears again. The guide-bar scaling functions are also checked on their own, with the
 * row-to-pixel rules the window's painting and clicks depend on.
 */
#include "ui/diffview/TFmViewDiff.h"

#include "app/TMessageBox.h"
#include "app/TModalRunner.h"

#include "ui/diffview/GuideScale.h"
#include "ui/diffview/ShowDiff.h"
#include "ui/diffview/TDiffColors.h"
#include "ui/diffview/TExListBox.h"
#include "ui/diffview/TFmGotoLn.h"
#include "ui/diffview/TFrmView.h"
#include "ui/diffview/TPaintBox.h"

#include "DiffViewTestKit.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace dvtest;

namespace {

// Runs `answer` on the next modal dialog, once it is up; polls by re-arming a timer that owns a
// copy of `answer` (no object refers to itself, so nothing outlives the test).
void AnswerNextModal(std::function<void(QWidget*)> answer)
{
    // A zero timer fires only once an event loop runs, which is inside the dialog's own loop after
    // the action has opened it. Until a modal widget exists it retries every 5 ms. The call must
    // come before the action, since that action blocks until the dialog closes.
    QTimer::singleShot(0, [answer] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            answer(m);
            return;
        }
        QTimer::singleShot(5, [answer] { AnswerNextModal(answer); });
    });
}

std::string ReadBytes(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    // An unreadable file yields "<missing>", which no expected content equals, so a missing file
    // fails the byte checks instead of matching empty text.
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll().toStdString();
}

class ViewDiff : public ProgramFolder {
protected:
    // A viewer of a known size, filled with rows of the given kinds ("S", "A", "D", "C").
    std::unique_ptr<TFmViewDiff> Make(const std::string& kinds)
    {
        auto w = std::make_unique<TFmViewDiff>();
        // Closing must not delete the window, because the unique_ptr owns it; the Exit check below
        // relies on this.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->setWindowState(Qt::WindowNoState);
        w->resize(900, 600);
        w->show();
        QApplication::processEvents();
        // Between BeginFill and EndFill rows are added directly, with no comparison. AddRow gets
        // the left and right texts, a kind (0 for S, 1 for A, 2 for D, 3 for C), then the right
        // and left line numbers, with 0 for the side without a line. For "SADCS" the left texts
        // are s1, d2, c3, s4 and the right ones s1, a2, C3, s4.
        w->BeginFill();
        int l = 0, r = 0;
        for (char k : kinds) {
            switch (k) {
            // An S row shows the left count on both sides, even after added rows have put the
            // right count ahead.
            case 'S': ++l, ++r; w->AddRow("s" + std::to_string(l), "s" + std::to_string(l), 0, r, l); break;
            case 'A': ++r; w->AddRow("", "a" + std::to_string(r), 1, r, 0); break;
            case 'D': ++l; w->AddRow("d" + std::to_string(l), "", 2, 0, l); break;
            case 'C': ++l, ++r; w->AddRow("c" + std::to_string(l), "C" + std::to_string(r), 3, r, l); break;
            }
        }
        w->EndFill();
        QApplication::processEvents();
        return w;
    }
    static QAction* Act(QWidget* w, const char* name) { return w->findChild<QAction*>(QString::fromLatin1(name)); }
    static TExListBox* LeftList(TFmViewDiff* w) { return w->findChild<TFrmView*>("ViewLeft")->List(); }
    static TExListBox* RightList(TFmViewDiff* w) { return w->findChild<TFrmView*>("ViewRight")->List(); }
};

TEST_F(ViewDiff, ActionsMenusAndToolBar)
{
    auto w = Make("");
    struct Case {
        const char* Name;
        const char* Caption;
        const char* Hint;
        const char* Shortcut;
    } cases[] = {
        {"actSaveLeft", "Save &Left", "Save left side file", "Ctrl+L"},
        {"actSaveRight", "Save &Right", "Save right side file", "Ctrl+R"},
        {"actNextDiff", "Goto &Next Diff", "Goto next difference", "Alt+Down; F8"},
        {"actPreDiff", "Goto &Prior Diff", "Goto prior difference", "Alt+Up; Shift+F8"},
        {"actFirstDiff", "Goto &First Diff", "Goto first difference", "Alt+Home"},
        {"actLastDiff", "Goto L&ast Diff", "Goto last difference", "Alt+End"},
        {"actFind", "&Find...", "Find text on either side", "Ctrl+F"},
        {"actFindNext", "Find Ne&xt", "Find the next match", "F3"},
        {"actFindPrev", "Find Pre&vious", "Find the previous match", "Shift+F3"},
        {"actGotoLine", "Goto &Left Line", "Goto certain line of left side", ""},
        {"actGotoRLine", "Goto &Right Line", "Goto certain line of right side", ""},
        {"actShowLine", "Line &Number", "Show line number", ""},
        {"actShowGuid", "Guide Bar", "Show guide bar", ""},
        {"actShowDetail", "Line Detail", "Show line details", ""},
        {"actShowSyntax", "&Syntax Colours", "Show syntax colours", ""},
        {"actIgnoreSpaceChange", "Ignore &Whitespace Changes", "", ""},
        {"actIgnoreAllSpace", "Ignore &All Whitespace", "", ""},
        {"actIgnoreCase", "Ignore &Case", "", ""},
        {"actIgnoreLineEnds", "Ignore Line &Ends", "", ""},
        {"actCopy", "&Copy", "", "Ctrl+C"},
        {"mniN1", "Exit", "", "Ctrl+E; Esc"},
    };
    // Shortcuts are compared as Qt lists them, several joined by "; ". An empty Hint skips the
    // tooltip check.
    for (const Case& c : cases) {
        QAction* a = Act(w.get(), c.Name);
        ASSERT_NE(a, nullptr) << c.Name;
        EXPECT_EQ(a->text(), c.Caption);
        if (*c.Hint) {
            EXPECT_EQ(a->toolTip(), c.Hint);
        }
        EXPECT_EQ(QKeySequence::listToString(a->shortcuts()), c.Shortcut) << c.Name;
    }
    const char* buttons[][2] = {{"btnExit", "actSaveLeft"},  {"btnSaveR", "actSaveRight"},
                                {"btnPre", "actPreDiff"},    {"btnNext", "actNextDiff"},
                                {"btnLineNum", "actShowLine"}, {"btnGuider", "actShowGuid"},
                                {"btnDetail", "actShowDetail"}};
    for (const auto& b : buttons) {
        auto* tb = w->findChild<QToolButton*>(b[0]);
        ASSERT_NE(tb, nullptr) << b[0];
        // Each toolbar button runs its action as its default action.
        EXPECT_EQ(tb->defaultAction(), Act(w.get(), b[1]));
    }
    // The toggles show their state (only line ends are overlooked by default); the list
    // pop-up menu holds Copy.
    for (const char* t : {"actShowLine", "actShowGuid", "actShowDetail", "actShowSyntax", "actIgnoreLineEnds"})
        EXPECT_TRUE(Act(w.get(), t)->isChecked()) << t;
    for (const char* t : {"actIgnoreSpaceChange", "actIgnoreAllSpace", "actIgnoreCase"})
        EXPECT_FALSE(Act(w.get(), t)->isChecked()) << t;
    // The left list has the focus when the window opens.
    EXPECT_EQ(w->focusWidget(), LeftList(w.get()));
    EXPECT_EQ(LeftList(w.get())->PopupMenu()->actions().value(0), Act(w.get(), "actCopy"));
    // Both lists share one pop-up menu, whose first action is Copy.
    EXPECT_EQ(RightList(w.get())->PopupMenu(), LeftList(w.get())->PopupMenu());

    // A window with no comparison has the bare title; the identical-files and count texts are
    // appended after " - ".
    TFmViewDiff fresh;
    EXPECT_EQ(fresh.windowTitle(), "View Diff.");
    // Exit closes the window.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    Act(w.get(), "mniN1")->trigger();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(ViewDiff, NextAndPriorDifferenceWalkBlocks)
{
    //                 0123456789
    auto w = Make("SDDSSCAS" "S" "D");
    struct Case {
        int From;
        const char* Action;
        int Want;
    } cases[] = {
        {0, "actNextDiff", 1}, {1, "actNextDiff", 5}, {2, "actNextDiff", 5}, {5, "actNextDiff", 9},
        {6, "actNextDiff", 9}, {9, "actNextDiff", 9}, {8, "actNextDiff", 9}, {9, "actPreDiff", 6},
        {7, "actPreDiff", 6},  {6, "actPreDiff", 2},  {5, "actPreDiff", 2},  {2, "actPreDiff", 2},
        {0, "actPreDiff", 0},  {3, "actPreDiff", 2},
    };
    // Next goes to the first row of the next block that starts after the current row. Prior goes
    // to the last row of the nearest block ending before the current row's block, so from 6,
    // inside block 5-6, it skips to 2. With no such block the row stays: 9 stays on next, and 2,
    // in the first block, stays on prior.
    for (const Case& c : cases) {
        LeftList(w.get())->SetItemIndex(c.From);
        Act(w.get(), c.Action)->trigger();
        EXPECT_EQ(LeftList(w.get())->ItemIndex(), c.Want) << c.Action << " from " << c.From;
        EXPECT_EQ(RightList(w.get())->ItemIndex(), c.Want);
        EXPECT_EQ(w->CurrentRow(), c.Want);
    }
}

TEST_F(ViewDiff, WithoutDifferencesOrRowsTheWalksDoNothing)
{
    auto equal = Make("SSSS");
    EXPECT_EQ(equal->windowTitle(), "View Diff. - The files are identical.");
    LeftList(equal.get())->SetItemIndex(2);
    // The status text is set only by a walk, which here reports no differences and leaves row 2
    // current.
    EXPECT_EQ(equal->StatusText(), "");
    Act(equal.get(), "actNextDiff")->trigger();
    EXPECT_EQ(LeftList(equal.get())->ItemIndex(), 2);
    EXPECT_EQ(equal->StatusText(), "The files are identical.");
    Act(equal.get(), "actPreDiff")->trigger();
    EXPECT_EQ(LeftList(equal.get())->ItemIndex(), 2);

    auto none = Make("");
    // With no rows nothing is current (-1), and both walks leave it so.
    EXPECT_EQ(none->CurrentRow(), -1);
    Act(none.get(), "actNextDiff")->trigger();
    Act(none.get(), "actPreDiff")->trigger();
    EXPECT_EQ(none->CurrentRow(), -1);
    QApplication::clipboard()->setText("before");
    LeftList(none.get())->setFocus();
    Act(none.get(), "actCopy")->trigger();
    // Copy with nothing to copy puts empty text on the clipboard, replacing "before".
    EXPECT_EQ(QApplication::clipboard()->text(), "");
}

TEST_F(ViewDiff, SaveLeftOfAnAddedLinesComparisonWritesTheOlderText)
{
    QPointer<TFmViewDiff> w =
        ShowDiffStreams(std::string_view("a\r\nb\r\nc\r\n"), std::string_view("a\nx\nb\r\nc\r\ny"), "", "");
    ASSERT_TRUE(WaitCompared(w.data()));
    ASSERT_EQ(w->AddedCount(), 2);
    const std::string target = Path("out/left");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Path("out"))));
    bool sawDialog = false;
    // The dialog must be dlgSave, in save mode, with no default suffix; the answer picks a path
    // without an extension.
    AnswerNextModal([&](QWidget* m) {
        auto* dlg = qobject_cast<QFileDialog*>(m);
        sawDialog = dlg && dlg->objectName() == "dlgSave" && dlg->defaultSuffix().isEmpty() &&
                    dlg->acceptMode() == QFileDialog::AcceptSave;
        if (dlg) {
            dlg->selectFile(QString::fromStdString(target));
            static_cast<QDialog*>(dlg)->accept();
        } else {
            m->close();
        }
    });
    Act(w, "actSaveLeft")->trigger();
    EXPECT_TRUE(sawDialog);
    // The left side is written with its original bytes, CR LF included.
    EXPECT_EQ(ReadBytes(target), "a\r\nb\r\nc\r\n");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(target + ".txt"))) << "no extension added";
    // The folder of the saved file is stored, with a trailing slash, under the "Diff" key.
    EXPECT_EQ(AppSettings().LastDir("Diff"), Path("out/"));

    // The next save starts in that folder; the right side holds the newer text.
    QString startDir;
    AnswerNextModal([&](QWidget* m) {
        auto* dlg = qobject_cast<QFileDialog*>(m);
        ASSERT_NE(dlg, nullptr);
        startDir = dlg->directory().absolutePath();
        dlg->selectFile(QString::fromStdString(Path("out/right.txt")));
        static_cast<QDialog*>(dlg)->accept();
    });
    Act(w, "actSaveRight")->trigger();
    // absolutePath has no trailing slash, hence the appended one.
    EXPECT_EQ(startDir + "/", QString::fromStdString(Path("out/")));
    EXPECT_EQ(ReadBytes(Path("out/right.txt")), "a\nx\nb\r\nc\r\ny") << "the version's own bytes";

    // Cancelled: nothing written.
    AnswerNextModal([](QWidget* m) { qobject_cast<QDialog*>(m)->reject(); });
    Act(w, "actSaveLeft")->trigger();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("out/left.txt"))));
    // ShowDiffStreams handed back a bare pointer, so the test deletes the window.
    delete w;
}

TEST_F(ViewDiff, AFailedSaveIsReportedAndTheWindowStays)
{
    auto w = Make("SAS");
    // A path under a regular file cannot be created.
    QFile blocker(QString::fromStdString(Path("plain")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The hook answers the file dialog with a path inside that regular file; message boxes are
    // recorded and answered OK.
    TModalRunner::SetHook([&](QDialog& d) {
        auto* dlg = qobject_cast<QFileDialog*>(&d);
        if (!dlg)
            return int(QDialog::Rejected);
        dlg->selectFile(QString::fromStdString(Path("plain/left.txt")));
        return int(QDialog::Accepted);
    });
    std::vector<TMessageRequest> boxes;
    TMessageBox::SetAnswerer([&](const TMessageRequest& r) {
        boxes.push_back(r);
        return int(mbOK);
    });
    Act(w.get(), "actSaveLeft")->trigger();
    // Hooks are cleared before the assertions, so a failing ASSERT cannot leave them set for later
    // tests.
    TModalRunner::SetHook(nullptr);
    TMessageBox::SetAnswerer(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Icon, TMsgIcon::Error);
    EXPECT_TRUE(boxes[0].Text.contains("plain/left.txt")) << boxes[0].Text.toStdString();
    EXPECT_EQ(AppSettings().LastDir("Diff"), "") << "nothing stored after a failure";
    EXPECT_TRUE(w->isVisible());
}

TEST_F(ViewDiff, CopySkipsFillerRows)
{
    auto w = Make("SADCS");
    TExListBox* left = LeftList(w.get());
    TExListBox* right = RightList(w.get());
    // With all five rows of "SADCS" selected, each side copies its four real lines; its filler row
    // (A on the left, D on the right) gives nothing. Each pass focuses its list first, since the
    // copy follows the focused list.
    for (TExListBox* list : {left, right}) {
        list->setFocus();
        list->ClearSelection();
        for (int i = 0; i < 5; ++i)
            list->SetSelected(i, true);
        Act(w.get(), "actCopy")->trigger();
        const char* want = list == left ? "s1\nd2\nc3\ns4\n" : "s1\na2\nC3\ns4\n";
        EXPECT_EQ(QApplication::clipboard()->text(), want);
    }
    // Only the selected rows.
    left->setFocus();
    left->ClearSelection();
    left->SetSelected(3, true);
    Act(w.get(), "actCopy")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "c3\n");
    // Ctrl+C copies as well.
    QApplication::clipboard()->clear();
    QTest::keyClick(left, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "c3\n");
}

TEST_F(ViewDiff, TogglesAreStoredAtOnceAndChangeTheLayout)
{
    auto w = Make("SSADS");
    auto* sbox1 = w->findChild<QScrollArea*>("sbox1");
    auto* left = w->findChild<TFrmView*>("ViewLeft");
    auto* right = w->findChild<TFrmView*>("ViewRight");
    auto* bottom = w->findChild<QWidget*>("pnlBottom");
    const int client = w->centralWidget()->width();
    // The guide box sits 4 px from the top left and is 50 px wide. Its height is the client height
    // less 12 px of gaps and the 55 px bottom panel.
    EXPECT_EQ(sbox1->geometry(), QRect(4, 4, 50, w->centralWidget()->height() - 12 - 55));
    // Four 4 px gaps and the guide's 50 px come off the client width, and the rest is split
    // between the sides. At 900 px each side is 417 wide, the left starting at 4 + 50 + 4 = 58.
    EXPECT_EQ(left->width(), (client - 16 - 50) / 2);
    EXPECT_EQ(left->x(), 58);
    EXPECT_EQ(right->x(), 58 + left->width() + 4);
    EXPECT_EQ(bottom->height(), 55);
    // The bottom panel starts 4 px below the sides.
    EXPECT_EQ(bottom->y(), left->geometry().bottom() + 1 + 4);

    Act(w.get(), "actShowGuid")->trigger();
    EXPECT_FALSE(sbox1->isVisible());
    EXPECT_EQ(left->width(), (client - 16) / 2) << "the sides widen";
    EXPECT_EQ(left->x(), 4);
    // The toggle writes the settings file at once, the changed flag as 0 and the untouched ones as
    // 1.
    const std::string ini = ReadBytes(Path("Quarvel.ini"));
    EXPECT_NE(ini.find("Guider=0"), std::string::npos) << ini;
    EXPECT_NE(ini.find("LineNum=1"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Detail=1"), std::string::npos) << ini;
    EXPECT_FALSE(Act(w.get(), "actShowGuid")->isChecked());

    Act(w.get(), "actShowDetail")->trigger();
    EXPECT_FALSE(bottom->isVisible());
    // Without the detail panel the sides grow to the client height less 12 px.
    EXPECT_EQ(left->height(), w->centralWidget()->height() - 12);
    Act(w.get(), "actShowLine")->trigger();
    EXPECT_FALSE(left->ShowLineNum());
    EXPECT_FALSE(right->ShowLineNum());
    EXPECT_FALSE(AppSettings().LineNum());
    EXPECT_FALSE(AppSettings().Detail());

    // A new viewer starts with the stored state.
    TFmViewDiff next;
    EXPECT_FALSE(next.ShowGuide());
    EXPECT_FALSE(next.ShowDetail());
    EXPECT_FALSE(next.ShowLineNum());
    EXPECT_FALSE(Act(&next, "actShowLine")->isChecked());
}

TEST_F(ViewDiff, GuideBarShowsTheWholeComparisonScaledToItsHeight)
{
    // 20000 rows in a bar of a few hundred pixels: each pixel covers many rows, and the one
    // changed row among them still shows.
    std::string kinds(20000, 'S');
    kinds[10000] = 'C';
    kinds[15000] = 'A';
    auto w = Make(kinds);
    auto* pb1 = w->findChild<TPaintBox*>("pb1");
    auto* sbox1 = w->findChild<QScrollArea*>("sbox1");
    EXPECT_EQ(pb1->height(), sbox1->viewport()->height()) << "no scrolling: the bar fits its box";
    // The bar is drawn inside a 1 px frame, so rows map onto the height less 2, and scale pixel y
    // is painted at 1 + y.
    const int barH = pb1->height() - 2;
    ASSERT_GT(barH, 100);
    const TDiffColors colors = TDiffColors::For(w->palette());
    const QImage img = pb1->grab().toImage();
    const int changedY = 1 + GuidePixelOfRow(10000, 20000, barH);
    const int addedY = 1 + GuidePixelOfRow(15000, 20000, barH);
    // The left side is sampled at x 12 and the right side at x 20.
    EXPECT_EQ(img.pixelColor(12, changedY), colors.GuideChanged);
    EXPECT_EQ(img.pixelColor(20, changedY), colors.GuideChanged);
    EXPECT_EQ(img.pixelColor(12, addedY), colors.GuideFiller) << "the left side has no line there";
    EXPECT_EQ(img.pixelColor(20, addedY), colors.GuideAdded);
    // Between the two marks only same rows are covered, and they paint the window colour.
    EXPECT_EQ(img.pixelColor(20, (changedY + addedY) / 2), w->palette().color(QPalette::Window));
    EXPECT_EQ(img.pixelColor(8, addedY), QColor(128, 128, 128)) << "the sunken frame's left edge";

    // A click jumps there: the row it stands for becomes current, a third from the top.
    Press(pb1, QPoint(12, changedY));
    // A pixel stands for the first row it covers; the click's y less the frame gives that pixel.
    const int row = GuideRowOfPixel(changedY - 1, 20000, barH);
    EXPECT_EQ(w->CurrentRow(), row);
    EXPECT_EQ(RightList(w.get())->ItemIndex(), row);
    EXPECT_EQ(LeftList(w.get())->TopIndex(), row - w->VisibleRows() / 3);
    // Both lists scroll together.
    EXPECT_EQ(RightList(w.get())->TopIndex(), LeftList(w.get())->TopIndex());
    // Dragging moves along.
    MoveHeld(pb1, QPoint(12, addedY));
    EXPECT_EQ(w->CurrentRow(), GuideRowOfPixel(addedY - 1, 20000, barH));
}

TEST(GuideScale, EachPixelShowsTheStrongestKindOfItsRows)
{
    // Side kinds: 0 same, 1 own line, 2 filler, 3 changed.
    struct Case {
        const char* Name;
        std::vector<std::uint8_t> Rows;
        int Height;
        std::vector<std::uint8_t> Want;
    } cases[] = {
        {"one pixel, all rows", {0, 0, 1, 0, 2, 0}, 1, {1}},
        {"changed is strongest", {2, 1, 3, 0}, 1, {3}},
        {"filler beats same", {0, 2, 0, 0}, 2, {2, 0}},
        {"two rows a pixel", {0, 0, 0, 1, 3, 0}, 3, {0, 1, 3}},
        {"fewer rows than pixels: rows stretched", {0, 1}, 4, {0, 0, 1, 1}},
        {"no rows", {}, 3, {0, 0, 0}},
    };
    // The cases fix the order a pixel picks: changed (3) over own line (1) over filler (2) over
    // same (0), so in the first case the 1 wins over the 2. Rows spread evenly: 6 rows in 3 pixels
    // give two rows each, and 2 rows in 4 pixels give each row two pixels. With no rows every
    // pixel is same.
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> got = ScaleGuide(static_cast<int>(c.Rows.size()), c.Height,
                                                         [&](int r) { return c.Rows[static_cast<std::size_t>(r)]; });
        EXPECT_EQ(got, c.Want) << c.Name;
    }
    // The pixel that shows a row is one whose rows include it.
    for (int row : {0, 1, 333, 499, 998, 999}) {
        // 1000 rows in 300 pixels is about 3.3 rows a pixel. A row's pixel must start at or before
        // the row, and the next pixel, unless it is the last, must start after it.
        const int y = GuidePixelOfRow(row, 1000, 300);
        EXPECT_LE(GuideRowOfPixel(y, 1000, 300), row) << row;
        EXPECT_TRUE(y == 299 || GuideRowOfPixel(y + 1, 1000, 300) > row) << row;
    }
}

TEST_F(ViewDiff, DetailLinesMarkTheCharactersThatDiffer)
{
    // Row 0 is equal and row 1 changed: the right side inserts X after "ab" and adds a tab and "!"
    // at the end.
    QPointer<TFmViewDiff> w = ShowDiffLists(Lines({"same", "abcdef"}), Lines({"same", "abXcdef\t!"}), "", "", false);
    ASSERT_TRUE(WaitCompared(w.data()));
    w->setWindowState(Qt::WindowNoState);
    w->resize(900, 600);
    QApplication::processEvents();
    auto* pbLeft = w->findChild<TPaintBox*>("pbLeft");
    auto* pbRight = w->findChild<TPaintBox*>("pbRight");
    const TDiffColors colors = TDiffColors::For(w->palette());
    // Counts the pixels painted in the strong changed colour, which marks differing characters.
    auto strongPixels = [&](TPaintBox* b) {
        const QImage img = b->grab().toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += img.pixelColor(x, y) == colors.ChangedStrong;
        return n;
    };
    // Before any click the details show row 0, the current row.
    EXPECT_EQ(w->LeftDetail(), "same");
    EXPECT_EQ(strongPixels(pbLeft), 0);
    EXPECT_EQ(strongPixels(pbRight), 0);

    // A click on the right side's changed row reports both rows' texts; the inserted
    // character and the new tail are marked on the right, nothing on the left.
    TExListBox* right = RightList(w);
    // A click on the right list's row 1 makes it current and fills both detail lines.
    Press(right->viewport(), right->ItemRect(1).center());
    EXPECT_EQ(w->LeftDetail(), "abcdef");
    // "abXcdef" takes 7 columns, so the tab pads with one blank to column 8.
    EXPECT_EQ(w->RightDetail(), "abXcdef !") << "the tab goes to the next stop of 8 columns";
    EXPECT_EQ(strongPixels(pbLeft), 0) << "an insertion marks nothing on the other side";
    EXPECT_GT(strongPixels(pbRight), 0);
    delete w;
}

TEST_F(ViewDiff, GotoLineAsksForALineOfThatSide)
{
    auto w = Make("SAADSS"); // left lines 1..4, right lines 1..5
    QString prompt;
    AnswerNextModal([&](QWidget* m) {
        auto* dlg = qobject_cast<TFmGotoLn*>(m);
        ASSERT_NE(dlg, nullptr);
        prompt = dlg->findChild<QLabel*>("lbl1")->text();
        dlg->findChild<QLineEdit*>("edtLine")->setText("3");
        dlg->findChild<QPushButton*>("btnOK")->click();
    });
    Act(w.get(), "actGotoRLine")->trigger();
    // The prompt's upper bound is that side's last line number.
    EXPECT_EQ(prompt, "Please enter the line number [1,5].");
    EXPECT_EQ(RightList(w.get())->ItemIndex(), 2);
    EXPECT_EQ(LeftList(w.get())->ItemIndex(), 2);

    AnswerNextModal([&](QWidget* m) {
        auto* dlg = qobject_cast<TFmGotoLn*>(m);
        ASSERT_NE(dlg, nullptr);
        prompt = dlg->findChild<QLabel*>("lbl1")->text();
        dlg->findChild<QLineEdit*>("edtLine")->setText("2");
        dlg->findChild<QPushButton*>("btnOK")->click();
    });
    Act(w.get(), "actGotoLine")->trigger();
    EXPECT_EQ(prompt, "Please enter the line number [1,4].");
    EXPECT_EQ(LeftList(w.get())->ItemIndex(), 3);

    AnswerNextModal([](QWidget* m) { qobject_cast<QDialog*>(m)->reject(); });
    Act(w.get(), "actGotoLine")->trigger();
    // A rejected dialog leaves the row where the previous jump put it.
    EXPECT_EQ(LeftList(w.get())->ItemIndex(), 3);
}

} // namespace
