// Opening the file viewer, the history viewer and the comparisons from the main window's
// lists, through the routes a user takes (Enter and double-click), and read errors reported.
#include "MainTestSupport.h"

#include "app/TIniFile.h"
#include "platform/IoLayer.h"
#include "repository/TpjHistory.h"
#include "ui/diffview/TFmViewDiff.h"
#include "ui/diffview/TFrmView.h"
#include "ui/editor/TTextEditor.h"
#include "ui/fileview/TFmFileView.h"
#include "ui/history/TFmHisView.h"
#include "ui/main/TViewCommands.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include <cerrno>
#include <map>
#include <sstream>
#include <sys/stat.h>

namespace {

// Each test builds its project before StartHere(). TearDown and CloseNewWindows delete every
// window opened since Before, so per-case loops see only their own windows.
class ViewCommands : public MainTestBase {
protected:
    void TearDown() override
    {
        // New windows are deleted before the base teardown runs.
        CloseNewWindows();
        MainTestBase::TearDown();
    }

    // Starts the window on the current project and notes the windows that exist.
    TFmMain& StartHere()
    {
        // The catalogue is saved before Start(), as in the other fixtures, and Before is taken
        // after the main window exists.
        Repo().SaveCatalogue();
        TFmMain& w = Start();
        Before = QApplication::allWidgets();
        return w;
    }
    void CloseNewWindows()
    {
        // Collects QPointers before deleting, so a widget already destroyed with its parent
        // becomes null, and deleting null is a no-op.
        QList<QPointer<QWidget>> opened;
        for (QWidget* w : NewWindows<QWidget>(Before))
            opened << w;
        for (const QPointer<QWidget>& w : opened)
            delete w.data();
        // Resets Before, so a loop that opens a window in each pass can expect exactly one new
        // window every time.
        Before = QApplication::allWidgets();
    }
    // The file must be in the project: the result of FindFileByPath is dereferenced without a
    // check.
    int32_t IdOf(TProject* p, const std::string& name) { return p->FindFileByPath(WorkFile(name))->Id; }

    // Selects the row whose caption is name (and only it).
    static QTreeWidgetItem* SelectRow(QTreeWidget* list, const QString& name)
    {
        // clearSelection plus setCurrentItem leaves the named row current and selected. When no
        // row matches, the test is failed and nullptr is returned.
        list->clearSelection();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == name) {
                list->setCurrentItem(list->topLevelItem(i));
                return list->topLevelItem(i);
            }
        ADD_FAILURE() << "no row " << name.toStdString();
        return nullptr;
    }
    // A double click selects the row, then the list reports it.
    static void DoubleClick(QTreeWidget* list, QTreeWidgetItem* row)
    {
        // The signal is emitted directly rather than through a synthesized mouse event, after the
        // row has been made current, as a real double-click would leave it.
        list->setCurrentItem(row);
        emit list->itemDoubleClicked(row, 0);
    }

    std::vector<std::string> ErrorTexts() const
    {
        // Collects the text of every recorded box whose icon is Error, in order.
        std::vector<std::string> texts;
        for (const TMessageRequest& r : Boxes)
            if (r.Icon == TMsgIcon::Error)
                texts.push_back(r.Text.toStdString());
        return texts;
    }

    QWidgetList Before;
};

// ---------------------------------------------------------------------------------------
// File list

TEST_F(ViewCommands, FileListOpensTheFileEditableOnlyWhenNotCheckedInAndText)
{
    TProject* p = NewProject("Demo");
    // new.c and new.bin are only added. The other five are checked in just below, then the out_
    // files are checked out and del.c is marked deleted.
    AddFiles(p,
             {{"in.c", "in 1\r\nin 2\r\n"},
              {"out_crlf.c", "crlf 1\r\ncrlf 2\r\n"},
              {"out_lf.c", "lf 1\nlf 2\n"},
              {"out_mixed.c", "mixed 1\r\nmixed 2\n"},
              {"del.c", "del 1\n"},
              {"new.c", "new 1\n"},
              {"new.bin", std::string("bin\x01\x02", 5)}},
             "Demo\\");
    const std::vector<int32_t> kept = {IdOf(p, "in.c"), IdOf(p, "out_crlf.c"), IdOf(p, "out_lf.c"),
                                       IdOf(p, "out_mixed.c"), IdOf(p, "del.c")};
    // After this check-in, in.c stays checked in and not checked out, which is why it opens
    // read-only.
    ASSERT_TRUE(p->CheckIn(kept, {"first"}, false));
    ASSERT_TRUE(p->CheckOut({kept[1], kept[2], kept[3]}));
    ASSERT_TRUE(p->DeleteFile(kept[4]));

    struct Case {
        const char* name;
        bool editable;
        QStringList lines;
    };
    // Line ends all LF count as text here, as all CR LF do; a mix does not.
    const std::vector<Case> cases = {
        {"in.c", false, {"in 1", "in 2"}},
        {"out_crlf.c", true, {"crlf 1", "crlf 2"}},
        {"out_lf.c", true, {"lf 1", "lf 2"}},
        {"out_mixed.c", false, {"mixed 1", "mixed 2"}},
        {"del.c", true, {"del 1"}},
        {"new.c", true, {"new 1"}},
        {"new.bin", false, {QString::fromLatin1("bin\x01\x02", 5)}},
    };
    TFmMain& w = StartHere();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTreeWidgetItem* row = SelectRow(w.lvFiles(), c.name);
        ASSERT_NE(row, nullptr);
        DoubleClick(w.lvFiles(), row);
        const auto views = NewWindows<TFmFileView>(Before);
        ASSERT_EQ(views.size(), 1u);
        TFmFileView* v = views[0];
        EXPECT_EQ(v->FileName().toStdString(), WorkFile(c.name));
        EXPECT_EQ(v->Editable(), c.editable);
        EXPECT_EQ(v->sysedt->isReadOnly(), !c.editable);
        EXPECT_EQ(v->sysedt->Lines(), c.lines);
        // The viewer is a visible, non-modal child of the main window, so it does not block the
        // lists.
        EXPECT_EQ(v->parentWidget(), &w);
        EXPECT_EQ(v->windowModality(), Qt::NonModal);
        EXPECT_TRUE(v->isVisible());
        // Closed before the next case, so each case finds exactly one new viewer.
        CloseNewWindows();
    }
    EXPECT_TRUE(Boxes.empty());
    // Viewing changed nothing on disk.
    EXPECT_EQ(ReadFile(WorkFile("out_mixed.c")), "mixed 1\r\nmixed 2\n");
    EXPECT_TRUE(platform::IsReadOnly(WorkFile("in.c")));
}

TEST_F(ViewCommands, FolderRowStepsIntoTheFolderThroughEnter)
{
    TProject* p = NewProject("Demo");
    // Leading tabs give the depth: src and doc sit under Demo, and sub under src.
    p->Folders = {"Demo", "\tsrc", "\t\tsub", "\tdoc"};
    AddFiles(p, {{"top.c", "t\n"}}, "Demo\\");
    AddFiles(p, {{"deep.c", "d\n"}}, "Demo\\src\\sub\\");
    TFmMain& w = StartHere();
    QTreeWidgetItem* src = w.tvFiles()->topLevelItem(0)->child(0);
    ASSERT_EQ(src->text(0), "src");
    EXPECT_FALSE(src->isExpanded());
    // The list shows subfolders first, in Folders order, then files.
    EXPECT_EQ(Column(w.lvFiles(), 0), QStringList({"src", "doc", "top.c"}));

    SelectRow(w.lvFiles(), "src");
    // Enter on a folder row moves the tree's current node to that folder and refills the list with
    // its contents.
    QTest::keyClick(w.lvFiles(), Qt::Key_Return);
    EXPECT_EQ(w.tvFiles()->currentItem(), src);
    EXPECT_EQ(Column(w.lvFiles(), 0), QStringList({"sub"}));

    SelectRow(w.lvFiles(), "sub");
    QTest::keyClick(w.lvFiles(), Qt::Key_Return);
    EXPECT_EQ(w.tvFiles()->currentItem(), src->child(0));
    EXPECT_TRUE(src->isExpanded()); // the new node is shown
    EXPECT_EQ(Column(w.lvFiles(), 0), QStringList({"deep.c"}));
    // Column 1 holds the full working path of each file.
    EXPECT_EQ(Column(w.lvFiles(), 1), QStringList({QString::fromStdString(WorkFile("deep.c"))}));

    // Stepping into folders opens no window and shows no message box.
    EXPECT_TRUE(NewWindows<QWidget>(Before).empty());
    EXPECT_TRUE(Boxes.empty());
}

// ---------------------------------------------------------------------------------------
// History list

TEST_F(ViewCommands, HistoryListOpensTheCheckInOfTheRowModally)
{
    TProject* p = NewProject("Demo");
    const auto ids = AddFiles(p, {{"main.c", "a\n"}}, "Demo\\");
    ASSERT_TRUE(p->CheckIn(ids, {"first"}, false));
    AddFiles(p, {{"util.c", "u\n"}, {"util.h", "h\n"}}, "Demo\\");
    // The two-line remark shows joined by a space in the list and with a newline in the viewer.
    ASSERT_TRUE(p->CheckIn({IdOf(p, "util.c"), IdOf(p, "util.h")}, {"second", "line"}, false));
    TFmMain& w = StartHere();
    // The history list shows check-ins newest first, so row 1 is "first".
    ASSERT_EQ(Column(w.lvHis(), 2), QStringList({"second line", "first"}));

    struct Seen {
        bool hisView = false;
        QWidget* parent = nullptr;
        QString remark;
        QStringList files;
    };
    std::vector<Seen> seen;
    // Records each modal dialog's type, parent, remark and file list, then rejects it so the test
    // continues.
    TModalRunner::SetHook([&](QDialog& d) {
        Seen s;
        auto* v = qobject_cast<TFmHisView*>(&d);
        s.hisView = v != nullptr;
        s.parent = d.parentWidget();
        if (v) {
            s.remark = v->findChild<QPlainTextEdit*>("mmoRmk")->toPlainText();
            s.files = Column(v->findChild<QTreeWidget*>("lvHisView"), 0);
        }
        seen.push_back(s);
        return int(QDialog::Rejected);
    });
    // The older check-in by Enter, the newer by a double click.
    w.SetActivePage(TFmMain::PageHis);
    // Row 1 is the older check-in, opened by Enter; row 0 is opened by the double-click below.
    w.lvHis()->setCurrentItem(w.lvHis()->topLevelItem(1));
    QTest::keyClick(w.lvHis(), Qt::Key_Return);
    DoubleClick(w.lvHis(), w.lvHis()->topLevelItem(0));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].hisView);
    EXPECT_EQ(seen[0].parent, &w);
    EXPECT_EQ(seen[0].remark, "first");
    EXPECT_EQ(seen[0].files, QStringList({"main.c"}));
    EXPECT_EQ(seen[1].remark, "second\nline");
    EXPECT_EQ(seen[1].files, QStringList({"util.c", "util.h"}));
    // The closed dialogs are gone again.
    QApplication::processEvents();
    EXPECT_TRUE(NewWindows<TFmHisView>(Before).empty());
}

// ---------------------------------------------------------------------------------------
// Check-in list

class CheckInListViewing : public ViewCommands {
protected:
    // main.c checked out and changed, new.c added, gone.c checked in and marked deleted.
    TProject* MakePending()
    {
        // Sets up one file of each pending kind. Tests read Stored to confirm the stored copy of
        // main.c is never changed by viewing.
        TProject* p = NewProject("Demo");
        AddFiles(p, {{"main.c", "a\nb\nc\n"}, {"gone.c", "g1\r\ng2\r\n"}}, "Demo\\");
        const std::vector<int32_t> ids = {IdOf(p, "main.c"), IdOf(p, "gone.c")};
        EXPECT_TRUE(p->CheckIn(ids, {"first"}, false));
        EXPECT_TRUE(p->CheckOut({ids[0]}));
        WriteFile(WorkFile("main.c"), "a\nx\nb\nc\n");
        EXPECT_TRUE(p->DeleteFile(ids[1]));
        AddFiles(p, {{"new.c", "n1\nn2\n"}}, "Demo\\");
        // The stored copy's path is taken while main.c is checked out, after its first check-in.
        Stored = p->StoredPath(ids[0]);
        return p;
    }
    void UseExternalProgram()
    {
        // Writes the setting, then re-runs InitAppGlobals so AppSettings picks it up before the
        // window starts.
        TIniFile(Ini()).WriteBool("General", "BCDiffer", true);
        InitAppGlobals(Prog());
        ASSERT_TRUE(AppSettings().BCDiffer());
    }
    // A compare program that records its arguments, one a line, then ends.
    void PlaceFakeProgram()
    {
        const std::string script = Prog() + "BCDiffer.dll";
        // The script writes its arguments to a temporary file and renames it to "record". Because
        // the final name appears only when complete, WaitFor never reads a partial list.
        WriteFile(script, "#!/bin/sh\n"
                          "rec=\"" + Prog() + "record\"\n"
                          "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$rec.tmp\"\n"
                          "mv \"$rec.tmp\" \"$rec\"\n");
        ::chmod(script.c_str(), 0755);
    }
    std::vector<std::string> RecordedArguments()
    {
        // Splits the record into one argument per line, matching how the script printed them.
        std::istringstream record(ReadFile(Prog() + "record"));
        std::vector<std::string> args;
        for (std::string line; std::getline(record, line);)
            args.push_back(line);
        return args;
    }
    // Lets a started program end and anything that would follow it happen.
    static void Settle(int ms)
    {
        QElapsedTimer t;
        t.start();
        // Each processEvents call waits at most 20 ms, so the loop ends soon after ms has elapsed.
        while (t.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    std::string Stored;
};

TEST_F(CheckInListViewing, OutFileIsComparedWithItsStoredCopyInTheBuiltInViewer)
{
    MakePending();
    TFmMain& w = StartHere();
    w.SetActivePage(TFmMain::PageCheckIn);
    QTreeWidgetItem* row = SelectRow(w.lvCheckIn(), "main.c");
    ASSERT_NE(row, nullptr);
    // Column 2 shows the pending change kind; a checked-out file reads "Edit".
    EXPECT_EQ(row->text(2), "Edit");
    QTest::keyClick(w.lvCheckIn(), Qt::Key_Return);

    const auto diffs = NewWindows<TFmViewDiff>(Before);
    ASSERT_EQ(diffs.size(), 1u);
    TFmViewDiff* d = diffs[0];
    EXPECT_EQ(d->parentWidget(), &w);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowModality(), Qt::NonModal);
    EXPECT_EQ(d->LeftView()->FileNameBox()->text(), "[Before Change] ");
    EXPECT_EQ(d->RightView()->FileNameBox()->text(), "[After Change] " + QString::fromStdString(WorkFile("main.c")));
    // Stored a, b, c on the left; working a, x, b, c on the right.
    ASSERT_EQ(d->RowCount(), 4);
    EXPECT_EQ(d->AddedCount(), 1);
    EXPECT_EQ(d->DeletedCount(), 0);
    EXPECT_EQ(d->ChangedCount(), 0);
    EXPECT_FALSE(d->IsDiffRow(0));
    EXPECT_TRUE(d->IsDiffRow(1));
    EXPECT_EQ(d->RightView()->Row(1).LineNo, 2);
    EXPECT_EQ(d->LeftView()->Row(1).LineNo, 0);
    EXPECT_EQ(d->LeftView()->Row(3).LineNo, 3);
    EXPECT_TRUE(NewWindows<TFmFileView>(Before).empty());
    EXPECT_TRUE(Boxes.empty());
    // Comparing leaves both the stored copy and the working file byte for byte as they were.
    EXPECT_EQ(ReadFile(Stored), "a\nb\nc\n");
    EXPECT_EQ(ReadFile(WorkFile("main.c")), "a\nx\nb\nc\n");
}

TEST_F(CheckInListViewing, NewAndDeleteFilesOpenReadOnlyInTheFileViewer)
{
    MakePending();
    TFmMain& w = StartHere();
    w.SetActivePage(TFmMain::PageCheckIn);
    // gone.c was stored with CR LF, and its lines still show without line ends.
    const std::vector<std::pair<QString, QStringList>> cases = {{"new.c", {"n1", "n2"}},
                                                                {"gone.c", {"g1", "g2"}}};
    for (const auto& [name, lines] : cases) {
        SCOPED_TRACE(name.toStdString());
        DoubleClick(w.lvCheckIn(), SelectRow(w.lvCheckIn(), name));
        const auto views = NewWindows<TFmFileView>(Before);
        ASSERT_EQ(views.size(), 1u);
        EXPECT_EQ(views[0]->FileName().toStdString(), WorkFile(name.toStdString()));
        // Unlike the File List, the check-in list opens a new file read-only.
        EXPECT_FALSE(views[0]->Editable());
        EXPECT_TRUE(views[0]->sysedt->isReadOnly());
        EXPECT_EQ(views[0]->sysedt->Lines(), lines);
        EXPECT_EQ(views[0]->parentWidget(), &w);
        EXPECT_TRUE(NewWindows<TFmViewDiff>(Before).empty());
        CloseNewWindows();
    }
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(CheckInListViewing, OnlyTheFirstSelectedRowInListOrderIsShown)
{
    MakePending();
    TFmMain& w = StartHere();
    w.SetActivePage(TFmMain::PageCheckIn);
    QTreeWidget* list = w.lvCheckIn();
    // Sorted by "Change", descending: the edited file first. Selected from the top down, so
    // the current row is the last one; the first selected row in list order is shown.
    ASSERT_EQ(Column(list, 0).value(0), "main.c");
    // The Select flag adds each row to the selection while moving the current row, so after the
    // loop the current row is the last one.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        list->setCurrentItem(list->topLevelItem(i), 0, QItemSelectionModel::Select);
    // Ensures the current row differs from the first selected row, so the test can tell which one
    // is shown.
    ASSERT_NE(list->currentItem(), list->topLevelItem(0));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(NewWindows<TFmFileView>(Before).empty());
    const auto diffs = NewWindows<TFmViewDiff>(Before);
    ASSERT_EQ(diffs.size(), 1u);
    EXPECT_EQ(diffs[0]->RightView()->FileNameBox()->text(),
              "[After Change] " + QString::fromStdString(WorkFile("main.c")));
}

TEST_F(CheckInListViewing, ExternalProgramGetsTheStoredCopyAndTheWorkingFileWhichStay)
{
    TProject* p = MakePending();
    // A name with a "*" would otherwise mark both files as temporary copies to be deleted.
    AddFiles(p, {{"odd*name.c", "o\n"}}, "Demo\\");
    const int32_t odd = IdOf(p, "odd*name.c");
    ASSERT_TRUE(p->CheckIn({odd}, {"odd"}, false));
    ASSERT_TRUE(p->CheckOut({odd}));
    WriteFile(WorkFile("odd*name.c"), "o2\n");
    // Taken after the check-out, like Stored, for comparing contents later.
    const std::string oddStored = p->StoredPath(odd);
    UseExternalProgram();
    PlaceFakeProgram();
    TFmMain& w = StartHere();
    w.SetActivePage(TFmMain::PageCheckIn);

    struct Case {
        const char* name;
        std::string stored;
        const char* title;
        std::string storedContent;
        std::string workingContent;
    };
    const std::vector<Case> cases = {
        {"main.c", Stored, "/title1=main.c [Before Change]", "a\nb\nc\n", "a\nx\nb\nc\n"},
        {"odd*name.c", oddStored, "/title1=oddname.c [Before Change]", "o\n", "o2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old record is removed, so WaitFor only succeeds once this pass's program has run.
        platform::RemoveFile(Prog() + "record");
        DoubleClick(w.lvCheckIn(), SelectRow(w.lvCheckIn(), c.name));
        ASSERT_TRUE(WaitFor([&] { return platform::FileExists(Prog() + "record"); }));
        EXPECT_EQ(RecordedArguments(), std::vector<std::string>({"/lro", c.title, c.stored, WorkFile(c.name)}));
        // Gives the program time to end and anything after it time to run; the files must still
        // hold their contents afterwards.
        Settle(300);
        EXPECT_EQ(ReadFile(c.stored), c.storedContent);
        EXPECT_EQ(ReadFile(WorkFile(c.name)), c.workingContent);
        // The external program replaces the built-in viewer, so no window opens.
        EXPECT_TRUE(NewWindows<QWidget>(Before).empty());
    }
    EXPECT_TRUE(Boxes.empty());

    // New and deleted files are still shown in the file viewer.
    DoubleClick(w.lvCheckIn(), SelectRow(w.lvCheckIn(), "new.c"));
    EXPECT_EQ(NewWindows<TFmFileView>(Before).size(), 1u);
}

// With the setting on but no program placed, nothing opens, no box appears and neither file
// changes.
TEST_F(CheckInListViewing, MissingExternalProgramShowsNothing)
{
    MakePending();
    UseExternalProgram();
    TFmMain& w = StartHere();
    w.SetActivePage(TFmMain::PageCheckIn);
    DoubleClick(w.lvCheckIn(), SelectRow(w.lvCheckIn(), "main.c"));
    Settle(100);
    EXPECT_TRUE(NewWindows<QWidget>(Before).empty());
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(ReadFile(Stored), "a\nb\nc\n");
    EXPECT_EQ(ReadFile(WorkFile("main.c")), "a\nx\nb\nc\n");
}

// ---------------------------------------------------------------------------------------
// Read errors: an error box names the file, nothing else happens.

enum class TFault { Missing, OpenFails, ReadFails };
// One read-error scenario: which list and row to open, whether the external program is on, which
// file fails, and how.
struct TReadCase {
    const char* what;
    bool fileList;   // the file list, else the check-in list
    const char* row;
    bool external;   // General/BCDiffer on
    bool storedCopy; // the fault is in the stored copy, else in the working file
    TFault fault;
};

// Makes gtest print a case by its what text.
void PrintTo(const TReadCase& c, std::ostream* os)
{
    *os << c.what;
}

// Reuses the check-in fixture's helpers, so each case can build the same pending project.
class ReadErrors : public CheckInListViewing, public ::testing::WithParamInterface<TReadCase> {};

TEST_P(ReadErrors, AreReportedAndNothingIsShown)
{
    const TReadCase& c = GetParam();
    MakePending();
    if (c.external) {
        UseExternalProgram();
        PlaceFakeProgram();
    }
    // For main.c, the stored copy or the working file can fail; for new.c and gone.c, only the
    // working file.
    const std::string path = c.storedCopy ? Stored : WorkFile(c.row);
    TFmMain& w = StartHere();
    QTreeWidget* list = c.fileList ? w.lvFiles() : w.lvCheckIn();
    w.SetActivePage(c.fileList ? TFmMain::PageFiles : TFmMain::PageCheckIn);
    ASSERT_NE(SelectRow(list, c.row), nullptr);
    // The hook stays installed until reset after the key press, so only the viewing command meets
    // the fault.
    std::unique_ptr<platform::io::TIoHookGuard> guard;
    switch (c.fault) {
    case TFault::Missing:
        // The read-only flag is cleared before removing the file.
        platform::SetReadOnly(path, false);
        ASSERT_TRUE(platform::RemoveFile(path));
        break;
    case TFault::OpenFails:
        guard = std::make_unique<platform::io::TIoHookGuard>(
            platform::io::FailNth(platform::io::TIoKind::Open, 1, EACCES, path));
        break;
    case TFault::ReadFails:
        guard = std::make_unique<platform::io::TIoHookGuard>(
            platform::io::FailNth(platform::io::TIoKind::Read, 1, EIO, path));
        break;
    }
    QTest::keyClick(list, Qt::Key_Return);
    guard.reset();

    // Exactly one box: an Error with only OK, the default caption, and text that names the failing
    // path.
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Icon, TMsgIcon::Error);
    EXPECT_EQ(Boxes[0].Buttons, int(mbOK));
    EXPECT_EQ(Boxes[0].Caption, TMessageBox::DefaultCaption());
    EXPECT_NE(Boxes[0].Text.toStdString().find(path), std::string::npos) << Boxes[0].Text.toStdString();
    // With the external program on, the program gets time it would need to write a record, so the
    // check below cannot pass just from waiting too little.
    Settle(c.external ? 200 : 0);
    EXPECT_TRUE(NewWindows<QWidget>(Before).empty());
    EXPECT_FALSE(platform::PathExists(Prog() + "record")); // the external program never ran
}

// Each case's what text becomes its test name through the name generator.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadErrors,
    ::testing::Values(TReadCase{"FileListWorkingMissing", true, "main.c", false, false, TFault::Missing},
                      TReadCase{"FileListWorkingUnreadable", true, "main.c", false, false, TFault::ReadFails},
                      TReadCase{"NewFileMissing", false, "new.c", false, false, TFault::Missing},
                      TReadCase{"DeletedFileUnreadable", false, "gone.c", false, false, TFault::ReadFails},
                      TReadCase{"BuiltInStoredMissing", false, "main.c", false, true, TFault::Missing},
                      TReadCase{"BuiltInStoredUnreadable", false, "main.c", false, true, TFault::ReadFails},
                      TReadCase{"BuiltInWorkingMissing", false, "main.c", false, false, TFault::Missing},
                      TReadCase{"BuiltInWorkingUnreadable", false, "main.c", false, false, TFault::ReadFails},
                      TReadCase{"ExternalStoredMissing", false, "main.c", true, true, TFault::Missing},
                      TReadCase{"ExternalStoredCannotOpen", false, "main.c", true, true, TFault::OpenFails},
                      TReadCase{"ExternalWorkingMissing", false, "main.c", true, false, TFault::Missing},
                      TReadCase{"ExternalWorkingCannotOpen", false, "main.c", true, false, TFault::OpenFails}),
    [](const ::testing::TestParamInfo<TReadCase>& info) { return std::string(info.param.what); });

} // namespace
