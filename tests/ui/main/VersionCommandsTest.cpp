// The main window's commands on versions of the history: comparing two check-ins of a file
// from the History List and a file with one of its check-ins from the File List (exactly the
// two texts asked for, older on the left), the annotate window, labels in the History List,
// and exporting a project as it was.
#include "MainTestSupport.h"

#include "platform/TDateTime.h"
#include "repository/TLabels.h"
#include "repository/TpjHistory.h"
#include "ui/diffview/TFmViewDiff.h"
#include "ui/diffview/TFrmView.h"
#include "ui/editor/TTextEditor.h"
#include "ui/fileview/TFmFileView.h"
#include "ui/history/TAnnotateWindow.h"
#include "ui/history/TFmChooseCheckIn.h"
#include "ui/history/TFmExport.h"
#include "ui/history/TFmHisView.h"
#include "ui/main/TFmNewName.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextCursor>

#include <filesystem>

namespace {

// The lines of one side of a comparison (filler rows left out), joined by '\n'.
std::string SideText(const TFrmView* side)
{
    // A row whose LineNo is 0 holds no line of the file, so it is skipped. Every kept row gets a
    // '\n', which makes the result comparable with the Versions strings, since all of them end in
    // '\n'. Example: in a comparison of versions 1 and 2, the left side has a filler opposite
    // "zero", and skipping it yields "one\n2\nthree\n".
    std::string text;
    for (int i = 0; i < side->RowCount(); ++i)
        if (side->Row(i).LineNo > 0)
            text += side->RowText(i).toStdString() + "\n";
    return text;
}

// Builds one project with four check-ins, then starts the main window. Tests select rows, trigger
// actions by object name, and find the windows the actions opened by comparing against Before.
class VersionCommands : public MainTestBase {
protected:
    void SetUp() override
    {
        // The History List numbers check-ins newest first. After this setup, index 4 is the first
        // check-in (version 0), 3 the second (version 1), 2 the third (version 2, and b2 for
        // b.txt), and 1 the fourth (version 3).
        MainTestBase::SetUp();
        // a.txt in four versions over four check-ins; b.txt only in the first and third.
        TProject* p = NewProject("Demo");
        const std::vector<int32_t> ids = AddFiles(p, {{"a.txt", Versions[0]}, {"b.txt", "b1\n"}}, "Demo\\");
        A = ids[0];
        // The first check-in takes both files with the remark "first", so b.txt has a stored
        // version from the start.
        ASSERT_TRUE(p->CheckIn(ids, {"first"}, false));
        // Each pass checks out, writes Versions[v] and checks in the same ids, so each pass adds
        // exactly one check-in, with the remark "change v".
        for (int v = 1; v < 4; ++v) {
            std::vector<int32_t> touched = {A};
            // Only the third check-in (v == 2) also carries b.txt, which gives b.txt the history
            // indexes 4 and 2.
            if (v == 2)
                touched.push_back(ids[1]);
            ASSERT_TRUE(p->CheckOut(touched));
            WriteFile(WorkFile("a.txt"), Versions[v]);
            if (v == 2)
                WriteFile(WorkFile("b.txt"), "b2\n");
            ASSERT_TRUE(p->CheckIn(touched, {"change " + std::to_string(v)}, false));
        }
        Repo().SaveCatalogue();
        Start();
        // Before is taken after Start(), so NewWindows(Before) later yields only the windows that
        // the tests' own commands opened.
        Before = QApplication::allWidgets();
    }
    void TearDown() override
    {
        // The new windows are collected as QPointers before any delete. If deleting one widget
        // also destroys another in the list, that pointer becomes null, and deleting null does
        // nothing.
        QList<QPointer<QWidget>> opened;
        for (QWidget* w : NewWindows<QWidget>(Before))
            opened << w;
        for (const QPointer<QWidget>& w : opened)
            delete w.data();
        MainTestBase::TearDown();
    }

    // Looks up the action by object name and returns nullptr if there is none, so tests assert on
    // it before use.
    QAction* Act(const char* name) { return Window->findChild<QAction*>(QString::fromLatin1(name)); }
    // Selects the History List rows of these indexes (1 = the newest check-in).
    void SelectHistory(const std::vector<int>& indexes)
    {
        QTreeWidget* list = Window->lvHis();
        // Clears first, so only the given indexes end up selected. An index with no row is
        // ignored.
        list->clearSelection();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            for (int index : indexes)
                if (list->topLevelItem(i)->text(0) == QString::number(index))
                    list->topLevelItem(i)->setSelected(true);
        // Enabled states are recomputed from the new selection, because tests read isEnabled()
        // right after.
        Window->UpdateActions();
    }
    void SelectFile(const QString& name)
    {
        Window->SetActivePage(TFmMain::PageFiles);
        QTreeWidget* files = Window->lvFiles();
        for (int i = 0; i < files->topLevelItemCount(); ++i)
            files->topLevelItem(i)->setSelected(files->topLevelItem(i)->text(0) == name);
        Window->UpdateActions();
    }
    TFmViewDiff* OnlyNewViewer()
    {
        // Uses EXPECT rather than ASSERT so that a helper can return; it gives nullptr when the
        // count is not one, and callers then ASSERT_NE on the result.
        const auto viewers = NewWindows<TFmViewDiff>(Before);
        EXPECT_EQ(viewers.size(), 1u);
        return viewers.empty() ? nullptr : viewers.front();
    }

    // Version 1 changes "two" to "2", version 2 puts "zero" first, and version 3 appends "four".
    // The annotate test relies on these exact line histories.
    const std::string Versions[4] = {"one\ntwo\nthree\n", "one\n2\nthree\n", "zero\none\n2\nthree\n",
                                     "zero\none\n2\nthree\nfour\n"};
    int32_t A = 0;
    QWidgetList Before;
};

TEST_F(VersionCommands, HistoryListComparesTheTwoSelectedCheckInsOfTheFilteredFile)
{
    QAction* compare = Act("actHisCompare");
    ASSERT_NE(compare, nullptr);
    // Unfiltered, the rows do not say which file to compare.
    Window->FillHisList();
    SelectHistory({1, 4});
    EXPECT_FALSE(compare->isEnabled());

    // Filtered to a.txt, a single selected row is not enough, because compare needs two.
    Window->FillHisList({QString::fromStdString(WorkFile("a.txt"))});
    SelectHistory({2});
    EXPECT_FALSE(compare->isEnabled());

    // Index 4 is the first check-in (version 0), index 2 the third (version 2); index 1 the
    // newest. Whichever order they are selected in, the older is on the left.
    const struct {
        std::vector<int> Rows;
        int Older, Newer;
    } cases[] = {{{4, 2}, 0, 2}, {{1, 3}, 1, 3}, {{2, 1}, 2, 3}};
    for (const auto& c : cases) {
        SelectHistory(c.Rows);
        ASSERT_TRUE(compare->isEnabled());
        compare->trigger();
        TFmViewDiff* viewer = OnlyNewViewer();
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(SideText(viewer->LeftView()), Versions[c.Older]);
        EXPECT_EQ(SideText(viewer->RightView()), Versions[c.Newer]);
        // Index = 4 - version: version 0 gives "4", and version 2 gives "2".
        const QString olderIndex = QString::number(4 - c.Older);
        const QString newerIndex = QString::number(4 - c.Newer);
        EXPECT_TRUE(viewer->windowTitle().startsWith(QStringLiteral("a.txt: check-in ") + olderIndex))
            << viewer->windowTitle().toStdString();
        EXPECT_TRUE(viewer->windowTitle().contains(QStringLiteral("<-> check-in ") + newerIndex));
        // Each viewer is deleted so that the next pass's OnlyNewViewer finds exactly one.
        delete viewer;
    }
}

TEST_F(VersionCommands, FileListComparesTheWorkingFileWithTheChosenCheckIn)
{
    TProject* p = Window->Projects().Current();
    ASSERT_TRUE(p->CheckOut({A}));
    WriteFile(WorkFile("a.txt"), "edited\n");
    // Two labels on the second check-in: its row shows both.
    ASSERT_EQ(TLabels::Add(*p, "alpha", 1), TLabels::TResult::Done);
    ASSERT_EQ(TLabels::Add(*p, "beta", 1), TLabels::TResult::Done);
    // The lists are refilled before the command runs, so the chooser sees the labels.
    Window->FlushRefill();

    // The chooser offers every check-in that left a version of a.txt, newest first; the test
    // takes the one of index 3 (the second check-in, version 1).
    QStringList offered, labelTexts;
    // The hook receives each modal dialog and returns its result. Any dialog other than the
    // chooser is rejected.
    TModalRunner::SetHook([&](QDialog& d) {
        auto* chooser = qobject_cast<TFmChooseCheckIn*>(&d);
        if (!chooser)
            return int(QDialog::Rejected);
        QTreeWidget* list = chooser->lvCheckIns();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            offered << list->topLevelItem(i)->text(0);
            labelTexts << list->topLevelItem(i)->text(2);
            // Only the row with index "3" stays selected, so the chosen check-in is the second one
            // (version 1).
            list->topLevelItem(i)->setSelected(list->topLevelItem(i)->text(0) == QStringLiteral("3"));
        }
        return int(QDialog::Accepted);
    });
    SelectFile(QStringLiteral("a.txt"));
    ASSERT_TRUE(Act("actFilesCompare")->isEnabled());
    Act("actFilesCompare")->trigger();

    EXPECT_EQ(offered, (QStringList{"1", "2", "3", "4"}));
    // Column 2 joins a check-in's labels with ", ". Only the third row (index 3) has labels.
    EXPECT_EQ(labelTexts, (QStringList{"", "", "alpha, beta", ""}));
    TFmViewDiff* viewer = OnlyNewViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(SideText(viewer->LeftView()), Versions[1]);
    // The right side is the edited working file, not a stored version.
    EXPECT_EQ(SideText(viewer->RightView()), "edited\n");
    EXPECT_TRUE(viewer->windowTitle().contains(QStringLiteral("<-> working file")));

    // b.txt was touched by two check-ins only: the chooser offers those.
    offered.clear();
    SelectFile(QStringLiteral("b.txt"));
    Act("actFilesCompare")->trigger();
    // b.txt was stored by the first check-in (index 4) and the third (index 2), listed newest
    // first.
    EXPECT_EQ(offered, (QStringList{"2", "4"}));
}

TEST_F(VersionCommands, AnnotateShowsEachLineWithTheCheckInThatLastChangedIt)
{
    SelectFile(QStringLiteral("a.txt"));
    ASSERT_TRUE(Act("actFilesAnnotate")->isEnabled());
    Act("actFilesAnnotate")->trigger();
    const auto views = NewWindows<TFmFileView>(Before);
    ASSERT_EQ(views.size(), 1u);
    TFmFileView* view = views.front();
    TAnnotateColumn* column = TAnnotateWindow::ColumnOf(view);
    ASSERT_NE(column, nullptr);
    // Versions[3] ends in '\n', but the editor text has no trailing empty line.
    EXPECT_EQ(view->sysedt->toPlainText(), "zero\none\n2\nthree\nfour");
    EXPECT_TRUE(view->sysedt->isReadOnly());
    EXPECT_TRUE(view->windowTitle().endsWith("[annotate 1] - a.txt")) << view->windowTitle().toStdString();

    // Index 4 wrote "one" and "three", 3 changed "two" to "2", 2 added "zero", 1 added "four".
    const int expected[] = {2, 4, 3, 4, 1};
    ASSERT_EQ(column->LineCount(), 5);
    for (int line = 0; line < 5; ++line) {
        const TAnnotateColumn::TCheckIn* checkIn = column->CheckInOfLine(line);
        ASSERT_NE(checkIn, nullptr) << line;
        EXPECT_EQ(checkIn->Index, expected[line]) << line;
    }
    EXPECT_TRUE(TAnnotateColumn::CheckInText(*column->CheckInOfLine(2)).endsWith("change 1"));

    // A double-click on the third line opens its check-in (index 3) in the history viewer.
    QString opened;
    TModalRunner::SetHook([&](QDialog& d) {
        if (qobject_cast<TFmHisView*>(&d))
            opened = d.windowTitle();
        return int(QDialog::Rejected);
    });
    const QRect line = view->sysedt->LineRect(2);
    const QPoint at(4, column->mapFromGlobal(view->sysedt->viewport()->mapToGlobal(line.center())).y());
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(at), column->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(column, &click);
    const TProject* p = Window->Projects().Current();
    EXPECT_EQ(opened, QStringLiteral("View change history (") +
                          QString::fromStdString(platform::FormatDateTime(p->Histories(1)->Date)) + ")");
}

TEST_F(VersionCommands, ALabelGivenInTheHistoryListShowsThereAndANameIsNotGivenTwice)
{
    Window->FillHisList();
    // These names are used in order: the first label, a duplicate that is refused, and an empty
    // name that makes the hook cancel.
    QStringList names = {"v1.2", "v1.2", ""};
    int dialogs = 0;
    TModalRunner::SetHook([&](QDialog& d) {
        auto* dialog = qobject_cast<TFmNewName*>(&d);
        if (!dialog || names.isEmpty())
            return int(QDialog::Rejected);
        ++dialogs;
        const QString name = names.takeFirst();
        if (name.isEmpty())
            return int(QDialog::Rejected);
        dialog->edtName()->setText(name);
        return int(QDialog::Accepted);
    });
    SelectHistory({3});
    ASSERT_TRUE(Act("actHisLabel")->isEnabled());
    Act("actHisLabel")->trigger();
    Window->FlushRefill();
    // Column 3 of the History List holds the labels.
    const int labels = 3;
    EXPECT_EQ(Window->lvHis()->headerItem()->text(labels), "Labels");
    QStringList shown;
    for (int i = 0; i < Window->lvHis()->topLevelItemCount(); ++i)
        shown << Window->lvHis()->topLevelItem(i)->text(labels);
    // Only index 3's row (the third row, newest first) shows the new label.
    EXPECT_EQ(shown, (QStringList{"", "", "v1.2", ""}));

    // The same name for another check-in is refused and asked again; cancelling ends it.
    SelectHistory({1});
    Act("actHisLabel")->trigger();
    // One dialog for the first label, then two for the second attempt: the refused duplicate and
    // the cancel.
    EXPECT_EQ(dialogs, 3);
    ASSERT_FALSE(Boxes.empty());
    EXPECT_EQ(Boxes.back().Text, "The label [v1.2] already exists.");
    EXPECT_EQ(Boxes.back().Icon, TMsgIcon::Error);
    Window->FlushRefill();
    // Row 0 is index 1, which got no label.
    EXPECT_EQ(Window->lvHis()->topLevelItem(0)->text(labels), "");
}

TEST_F(VersionCommands, ExportWritesTheProjectAsItWasAtTheChosenState)
{
    TProject* p = Window->Projects().Current();
    // The label sits on the second check-in (Histories(1)), so exporting at it gives Versions[1]
    // and the first b.txt.
    ASSERT_EQ(TLabels::Add(*p, "release", 1), TLabels::TResult::Done);
    const std::string out = Dir.path().toStdString() + "/out";
    // Histories(3) is the fourth and last check-in.
    const TDateTime last = p->Histories(3)->Date;
    const struct {
        const char* What;
        std::function<void(TFmExport&)> Choose;
        std::string A, B; // the exported texts; empty: no export
    } cases[] = {
        {"after check-in 3",
         [](TFmExport& d) {
             d.rbCheckIn->setChecked(true);
             // The combo lists indexes 1, 2, 3, 4, so position 2 is index 3, the second check-in.
             d.cbbCheckIn->setCurrentIndex(2); // newest first: index 3
         },
         Versions[1], "b1\n"},
        {"at a label", [](TFmExport& d) { d.rbLabel->setChecked(true); }, Versions[1], "b1\n"},
        {"at a date after the last check-in",
         [last](TFmExport& d) {
             d.rbDate->setChecked(true);
             // Two seconds after the last check-in, the state includes all four check-ins:
             // Versions[3] and "b2\n".
             d.edtDate->setDateTime(QDateTime::fromSecsSinceEpoch(platform::DateTimeToUnix(last) + 2));
         },
         Versions[3], "b2\n"},
        {"at a date before the first check-in",
         [](TFmExport& d) {
             d.rbDate->setChecked(true);
             // This date precedes every check-in, so nothing is exported.
             d.edtDate->setDateTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
         },
         "", ""},
    };
    Window->SetActivePage(TFmMain::PageProj);
    Window->lvProj()->topLevelItem(0)->setSelected(true);
    Window->UpdateActions();
    ASSERT_TRUE(Act("actProjExport")->isEnabled());
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case writes to its own folder (out0 to out3), so the last case's "not exists" check
        // cannot see an earlier export.
        const std::string folder = out + std::to_string(n++);
        // The hook captures c and folder by reference. That is valid only while trigger() runs
        // inside this iteration.
        TModalRunner::SetHook([&](QDialog& d) {
            auto* dialog = qobject_cast<TFmExport*>(&d);
            if (!dialog)
                return int(QDialog::Rejected);
            c.Choose(*dialog);
            dialog->edtFolder->setText(QString::fromStdString(folder));
            return int(QDialog::Accepted);
        });
        // Cleared per case, so each case's single message box is Boxes[0].
        Boxes.clear();
        Act("actProjExport")->trigger();
        ASSERT_EQ(Boxes.size(), 1u);
        if (c.A.empty()) {
            EXPECT_EQ(Boxes[0].Text, "Project [Demo] had no check-in at 01 Jan 2001 00:00:00.");
            EXPECT_FALSE(std::filesystem::exists(folder));
            continue;
        }
        EXPECT_EQ(Boxes[0].Icon, TMsgIcon::Information) << Boxes[0].Text.toStdString();
        EXPECT_EQ(ReadFile(folder + "/a.txt"), c.A);
        EXPECT_EQ(ReadFile(folder + "/b.txt"), c.B);
    }
}

} // namespace
