#include "ui/diffview/TFmViewDiff.h"

#include "app/TMessageBox.h"
#include "app/TModalRunner.h"

#include "ui/diffview/ShowDiff.h"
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
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->setWindowState(Qt::WindowNoState);
        w->resize(900, 600);
        w->show();
        QApplication::processEvents();
        w->BeginFill();
        int l = 0, r = 0;
        for (char k : kinds) {
            switch (k) {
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
        {"actNextDiff", "Goto &Next Diff", "Goto next difference", ""},
        {"actPreDiff", "Goto &Prior Diff", "Goto prior difference", ""},
        {"actGotoLine", "Goto &Left Line", "Goto certain line of left side", ""},
        {"actGotoRLine", "Goto &Right Line", "Goto certain line of right side", ""},
        {"actShowLine", "Line &Number", "Show line number", ""},
        {"actShowGuid", "Guide Bar", "Show guide bar", ""},
        {"actShowDetail", "Line Detail", "Show line details", ""},
        {"actCopy", "&Copy", "", ""},
        {"mniN1", "Exit", "", "Ctrl+E"},
    };
    for (const Case& c : cases) {
        QAction* a = Act(w.get(), c.Name);
        ASSERT_NE(a, nullptr) << c.Name;
        EXPECT_EQ(a->text(), c.Caption);
        if (*c.Hint) {
            EXPECT_EQ(a->toolTip(), c.Hint);
        }
        EXPECT_EQ(a->shortcut().toString(), c.Shortcut) << c.Name;
    }
    const char* buttons[][2] = {{"btnExit", "actSaveLeft"},  {"btnSaveR", "actSaveRight"},
                                {"btnPre", "actPreDiff"},    {"btnNext", "actNextDiff"},
                                {"btnLineNum", "actShowLine"}, {"btnGuider", "actShowGuid"},
                                {"btnDetail", "actShowDetail"}};
    for (const auto& b : buttons) {
        auto* tb = w->findChild<QToolButton*>(b[0]);
        ASSERT_NE(tb, nullptr) << b[0];
        EXPECT_EQ(tb->defaultAction(), Act(w.get(), b[1]));
    }
    // The three toggles show their state; the list pop-up menu holds Copy.
    for (const char* t : {"actShowLine", "actShowGuid", "actShowDetail"})
        EXPECT_TRUE(Act(w.get(), t)->isChecked()) << t;
    EXPECT_EQ(LeftList(w.get())->PopupMenu()->actions().value(0), Act(w.get(), "actCopy"));
    EXPECT_EQ(RightList(w.get())->PopupMenu(), LeftList(w.get())->PopupMenu());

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
    EXPECT_EQ(equal->windowTitle(), "View Diff. - Deleted line: 0, Added line: 0, Changed line: 0");
    LeftList(equal.get())->SetItemIndex(2);
    Act(equal.get(), "actNextDiff")->trigger();
    EXPECT_EQ(LeftList(equal.get())->ItemIndex(), 2);
    Act(equal.get(), "actPreDiff")->trigger();
    EXPECT_EQ(LeftList(equal.get())->ItemIndex(), 2);

    auto none = Make("");
    EXPECT_EQ(none->CurrentRow(), -1);
    Act(none.get(), "actNextDiff")->trigger();
    Act(none.get(), "actPreDiff")->trigger();
    EXPECT_EQ(none->CurrentRow(), -1);
    QApplication::clipboard()->setText("before");
    LeftList(none.get())->setFocus();
    Act(none.get(), "actCopy")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "");
}

TEST_F(ViewDiff, SaveLeftOfAnAddedLinesComparisonWritesTheOlderText)
{
    QPointer<TFmViewDiff> w =
        ShowDiffStreams(std::string_view("a\r\nb\r\nc\r\n"), std::string_view("a\r\nx\r\nb\r\nc\r\ny\r\n"), "", "");
    ASSERT_TRUE(w);
    ASSERT_EQ(w->AddedCount(), 2);
    const std::string target = Path("out/left.txt");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Path("out"))));
    bool sawDialog = false;
    AnswerNextModal([&](QWidget* m) {
        auto* dlg = qobject_cast<QFileDialog*>(m);
        sawDialog = dlg && dlg->objectName() == "dlgSave" && dlg->defaultSuffix() == "txt" &&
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
    EXPECT_EQ(ReadBytes(target), "a\r\nb\r\nc\r\n");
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
    EXPECT_EQ(startDir + "/", QString::fromStdString(Path("out/")));
    EXPECT_EQ(ReadBytes(Path("out/right.txt")), "a\r\nx\r\nb\r\nc\r\ny\r\n");

    // Cancelled: nothing written.
    AnswerNextModal([](QWidget* m) { qobject_cast<QDialog*>(m)->reject(); });
    Act(w, "actSaveLeft")->trigger();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("out/left.txt.txt"))));
    delete w;
}

TEST_F(ViewDiff, AFailedSaveIsReportedAndTheWindowStays)
{
    auto w = Make("SAS");
    // A path under a regular file cannot be created.
    QFile blocker(QString::fromStdString(Path("plain")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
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
    for (TExListBox* list : {left, right}) {
        list->setFocus();
        list->ClearSelection();
        for (int i = 0; i < 5; ++i)
            list->SetSelected(i, true);
        Act(w.get(), "actCopy")->trigger();
        const char* want = list == left ? "s1\r\nd2\r\nc3\r\ns4\r\n" : "s1\r\na2\r\nC3\r\ns4\r\n";
        EXPECT_EQ(QApplication::clipboard()->text(), want);
    }
    // Only the selected rows.
    left->setFocus();
    left->ClearSelection();
    left->SetSelected(3, true);
    Act(w.get(), "actCopy")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "c3\r\n");
}

TEST_F(ViewDiff, TogglesAreStoredAtOnceAndChangeTheLayout)
{
    auto w = Make("SSADS");
    auto* sbox1 = w->findChild<QScrollArea*>("sbox1");
    auto* left = w->findChild<TFrmView*>("ViewLeft");
    auto* right = w->findChild<TFrmView*>("ViewRight");
    auto* bottom = w->findChild<QWidget*>("pnlBottom");
    const int client = w->centralWidget()->width();
    EXPECT_EQ(sbox1->geometry(), QRect(4, 4, 50, w->centralWidget()->height() - 12 - 55));
    EXPECT_EQ(left->width(), (client - 16 - 50) / 2);
    EXPECT_EQ(left->x(), 58);
    EXPECT_EQ(right->x(), 58 + left->width() + 4);
    EXPECT_EQ(bottom->height(), 55);
    EXPECT_EQ(bottom->y(), left->geometry().bottom() + 1 + 4);

    Act(w.get(), "actShowGuid")->trigger();
    EXPECT_FALSE(sbox1->isVisible());
    EXPECT_EQ(left->width(), (client - 16) / 2) << "the sides widen";
    EXPECT_EQ(left->x(), 4);
    const std::string ini = ReadBytes(Path("Quarvel.ini"));
    EXPECT_NE(ini.find("Guider=0"), std::string::npos) << ini;
    EXPECT_NE(ini.find("LineNum=1"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Detail=1"), std::string::npos) << ini;
    EXPECT_FALSE(Act(w.get(), "actShowGuid")->isChecked());

    Act(w.get(), "actShowDetail")->trigger();
    EXPECT_FALSE(bottom->isVisible());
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

TEST_F(ViewDiff, GuideBarOfALongComparisonScrollsToTheCurrentRow)
{
    std::string kinds(2000, 'S');
    for (int i = 100; i < 2000; i += 97)
        kinds[static_cast<std::size_t>(i)] = 'C';
    auto w = Make(kinds);
    auto* pb1 = w->findChild<TPaintBox*>("pb1");
    auto* sbox1 = w->findChild<QScrollArea*>("sbox1");
    EXPECT_EQ(pb1->height(), 2002);
    QScrollBar* bar = sbox1->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0) << "the bar is taller than its box";

    LeftList(w.get())->SetItemIndex(1500);
    EXPECT_EQ(w->CurrentRow(), 1500);
    const int h = sbox1->viewport()->height() - 2;
    EXPECT_GE(1500, bar->value() - 1);
    EXPECT_LE(1500, bar->value() + h);

    // The bitmap: row i at y = i + 1, left colour in x 8..15, right colour in x 16..23.
    bar->setValue(0);
    const QImage img = pb1->grab(QRect(0, 0, pb1->width(), 120)).toImage();
    const QColor face = w->palette().color(QPalette::Window);
    EXPECT_EQ(img.pixelColor(12, 101), QColor(255, 0, 0)) << "changed row 100";
    EXPECT_EQ(img.pixelColor(20, 101), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(12, 110), face);
    EXPECT_EQ(img.pixelColor(10, 0), QColor(128, 128, 128)) << "the sunken frame's top";
    EXPECT_EQ(img.pixelColor(23, 50), QColor(Qt::white)) << "and its right edge";
}

TEST_F(ViewDiff, ClickingTheGuideBar)
{
    // All rows fit: the first row stays 0 and the clicked row becomes current.
    auto small = Make("SSCSSASS");
    auto* pb1 = small->findChild<TPaintBox*>("pb1");
    Press(pb1, QPoint(12, 1 + 5));
    EXPECT_EQ(LeftList(small.get())->TopIndex(), 0);
    EXPECT_EQ(LeftList(small.get())->ItemIndex(), 5);
    EXPECT_EQ(RightList(small.get())->ItemIndex(), 5);

    // A long list: a click below the window scrolls both sides there.
    auto w = Make(std::string(500, 'S'));
    pb1 = w->findChild<TPaintBox*>("pb1");
    const int vr = w->VisibleRows();
    ASSERT_GT(vr, 4);
    Press(pb1, QPoint(12, 1 + 300));
    EXPECT_EQ(LeftList(w.get())->ItemIndex(), 300);
    EXPECT_EQ(LeftList(w.get())->TopIndex(), 300 + 4 - vr);
    EXPECT_EQ(RightList(w.get())->TopIndex(), LeftList(w.get())->TopIndex());
    // A click near the top of the window puts the row three rows below the top.
    const int t = LeftList(w.get())->TopIndex();
    Press(pb1, QPoint(12, 1 + t + 5));
    EXPECT_EQ(LeftList(w.get())->TopIndex(), t + 2);
    // Clicking the current row again still brings the other side along.
    RightList(w.get())->SetTopIndex(0);
    Press(pb1, QPoint(12, 1 + t + 5));
    EXPECT_EQ(RightList(w.get())->TopIndex(), LeftList(w.get())->TopIndex());
    // Dragging moves the current row.
    MoveHeld(pb1, QPoint(12, 1 + 310));
    EXPECT_EQ(LeftList(w.get())->ItemIndex(), 310);
    EXPECT_EQ(w->CurrentRow(), 310);
}

TEST_F(ViewDiff, DetailLinesShowDifferingCharactersInRed)
{
    QPointer<TFmViewDiff> w = ShowDiffLists(Lines({"same", "abcdef"}), Lines({"same", "abXdef\t!"}), "", "", false);
    ASSERT_TRUE(w);
    w->setWindowState(Qt::WindowNoState);
    w->resize(900, 600);
    QApplication::processEvents();
    auto* pbLeft = w->findChild<TPaintBox*>("pbLeft");
    auto* pbRight = w->findChild<TPaintBox*>("pbRight");
    auto redPixels = [](TPaintBox* b) {
        const QImage img = b->grab().toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                n += c.red() > 200 && c.green() < 80 && c.blue() < 80;
            }
        return n;
    };
    EXPECT_EQ(w->LeftDetail(), "same");
    EXPECT_EQ(redPixels(pbLeft), 0);
    EXPECT_EQ(redPixels(pbRight), 0);

    // A click on the right side's changed row reports both rows' texts.
    TExListBox* right = RightList(w);
    Press(right->viewport(), right->ItemRect(1).center());
    EXPECT_EQ(w->LeftDetail(), "abcdef");
    EXPECT_EQ(w->RightDetail(), "abXdef    !") << "tabs shown as four spaces";
    EXPECT_GT(redPixels(pbLeft), 0) << "c differs";
    EXPECT_GT(redPixels(pbRight), redPixels(pbLeft)) << "X and the longer tail differ";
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
    EXPECT_EQ(LeftList(w.get())->ItemIndex(), 3);
}

} // namespace
