// Check-out, check-in with the comment dialog, and undoing a check-out from the main window,
// on real working files.
#include "WorkflowTestSupport.h"

#include "app/TIniFile.h"
#include "ui/main/TFmRemark.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Offered and OkEnabled collect one entry per comment dialog across the whole test, so a test that
// runs two check-ins can compare both dialogs in the order they appeared.
class CheckCommands : public WorkflowTestBase {
protected:
    // Answers the comment dialog: notes the comment it offered and whether OK was enabled,
    // then types (when given), ticks "keep checked out" as asked and presses OK or Cancel.
    TDialogAnswer Comment(const QString& typed, bool ok, bool keep = false)
    {
        // The lambda copies typed, ok and keep because it runs later, when the action opens the
        // dialog; it captures this only to append to the fixture's lists.
        return [this, typed, ok, keep](QDialog& d) {
            auto* dialog = qobject_cast<TFmRemark*>(&d);
            EXPECT_NE(dialog, nullptr);
            if (!dialog)
                return int(QDialog::Rejected);
            EXPECT_EQ(dialog->parentWidget(), Window.get());
            // The text is recorded before anything is typed, so it shows what the dialog
            // pre-filled, such as a comment kept from a cancelled check-in.
            Offered << dialog->mmoRemark()->toPlainText();
            // A null QString leaves the offered text untouched, while an empty but non-null string
            // would clear it; the second check-in below relies on the null case.
            if (!typed.isNull())
                dialog->mmoRemark()->setPlainText(typed);
            // OK is read after typing, so it reflects the typed text; whitespace-only text gives
            // false here.
            OkEnabled << dialog->btnOK()->isEnabled();
            dialog->chkCheckOut()->setChecked(keep);
            (ok ? dialog->btnOK() : dialog->btnCancel())->click();
            // The dialog's own result is returned, so Accepted or Rejected follows from the button
            // clicked and whether it was enabled.
            return dialog->result();
        };
    }
    // Checked-in working files are expected to be read-only, and checked-out ones writable.
    bool ReadOnly(const std::string& name) const { return platform::IsReadOnly(WorkFile(name)); }
    // Gives one state name per file, in the project's file order, index 0 up to FileCount() - 1.
    static QStringList States(const TProject* p)
    {
        QStringList s;
        for (int i = 0; i < p->FileCount(); ++i)
            s << QString::fromStdString(FileStateName(p->Files(i)->State));
        return s;
    }
    QStringList StoredStates() const { return States(Stored()->Projects(0)); }

    // "Demo": a.c and b.c in the top folder, c.c in the sub-folder, all checked in.
    void MakeDemo()
    {
        TProject* p = NewProject("Demo");
        // A leading tab marks one level of depth, so "\tsub" is a child of "Demo".
        p->Folders = {"Demo", "\tsub"};
        Repo().SaveCatalogue();
        const auto ids = AddFiles(p, {{"a.c", "a\n"}, {"b.c", "b\n"}, {"c.c", "c\n"}}, "Demo\\");
        // c.c is moved into the sub-folder, which leaves a.c and b.c as the only files listed
        // under the top folder.
        p->Files(2)->SetFolder("Demo\\sub\\", true);
        // All three files are checked in under the comment "first", which gives the project one
        // history entry to start with.
        ASSERT_TRUE(p->CheckIn(ids, {"first"}, false));
    }

    QStringList Offered;
    QList<bool> OkEnabled;
};

TEST_F(CheckCommands, CheckOutAllTakesTheFilesOfTheFolderShown)
{
    MakeDemo();
    TFmMain& w = Start();
    // Folder rows come before file rows, and c.c does not appear because it sits in the
    // sub-folder.
    ASSERT_EQ(Column(w.lvFiles(), 0), QStringList({"sub", "a.c", "b.c"}));
    ASSERT_TRUE(Run(w, w.Actions().actCheckOutAll));
    EXPECT_EQ(StoredStates(), QStringList({"Out", "Out", "In"}));
    EXPECT_FALSE(ReadOnly("a.c"));
    EXPECT_FALSE(ReadOnly("b.c"));
    // c.c lies outside the folder shown, so it stays checked in and read-only.
    EXPECT_TRUE(ReadOnly("c.c"));
    EXPECT_EQ(Column(w.lvCheckIn(), 0).size(), 2);
    EXPECT_EQ(w.lvProj()->topLevelItem(0)->text(1), "Demo");
}

TEST_F(CheckCommands, CheckOutSelectedSkipsFolderRows)
{
    MakeDemo();
    TFmMain& w = Start();
    SelectRows(w.lvFiles(), {"sub", "b.c"});
    ASSERT_TRUE(Run(w, w.Actions().actCheckOutSel));
    // Only b.c changes; the selected "sub" row is passed over.
    EXPECT_EQ(StoredStates(), QStringList({"In", "Out", "In"}));
    EXPECT_EQ(Column(w.lvCheckIn(), 0), QStringList({"b.c"}));
}

TEST_F(CheckCommands, CheckInSelectedWithATwoLineComment)
{
    MakeDemo();
    TProject* p = Repo().Current();
    AddFiles(p, {{"d.c", "d\n"}, {"e.c", "e\n"}}, "Demo\\");
    // Checks out a.c, b.c and c.c; together with the new d.c and e.c, that makes five rows in the
    // check-in list.
    ASSERT_TRUE(p->CheckOut({p->Files(0)->Id, p->Files(1)->Id, p->Files(2)->Id}));
    TFmMain& w = Start();
    ASSERT_EQ(w.lvCheckIn()->topLevelItemCount(), 5);
    WriteFile(WorkFile("a.c"), "a changed\n");

    // Two of five rows.
    w.SetActivePage(TFmMain::PageCheckIn);
    SelectRows(w.lvCheckIn(), {"a.c", "d.c"});
    DialogAnswers = {Comment("fix one\nand another", true)};
    ASSERT_TRUE(Run(w, w.Actions().actCheckInSelected));
    EXPECT_EQ(DialogTitles, QStringList({"Please enter the change comments"}));
    EXPECT_EQ(OkEnabled, QList<bool>({true}));
    // Order a, b, c, d, e: the selected a.c and d.c are now In, b.c and c.c stay Out, and e.c is
    // still New.
    EXPECT_EQ(StoredStates(), QStringList({"In", "Out", "Out", "In", "New"}));
    EXPECT_TRUE(ReadOnly("a.c"));
    // Check-in keeps the edited content and only makes the working file read-only.
    EXPECT_EQ(ReadFile(WorkFile("a.c")), "a changed\n");
    // The history list shows the new check-in on top, the lists the rest pending.
    EXPECT_EQ(Column(w.lvHis(), 2), QStringList({"fix one and another", "first"}));
    EXPECT_EQ(w.lvCheckIn()->topLevelItemCount(), 3);
    auto stored = Stored();
    stored->OpenProject("Demo");
    const TProject* sp = stored->Current();
    ASSERT_EQ(sp->HistoryCount(), 2);
    EXPECT_EQ(sp->Histories(1)->Remark, std::vector<std::string>({"fix one", "and another"}));
    // The new history entry covers the two files that were checked in.
    EXPECT_EQ(sp->Histories(1)->Count(), 2);
}

TEST_F(CheckCommands, CheckInAllKeepingFilesCheckedOut)
{
    MakeDemo();
    TProject* p = Repo().Current();
    ASSERT_TRUE(p->CheckOut({p->Files(0)->Id, p->Files(2)->Id}));
    TFmMain& w = Start();
    WriteFile(WorkFile("c.c"), "c2\n");
    // keep=true ticks "keep checked out", so a.c and c.c are checked in yet stay Out and writable.
    DialogAnswers = {Comment("all", true, true)};
    ASSERT_TRUE(Run(w, w.Actions().actCheckInAll));
    EXPECT_EQ(StoredStates(), QStringList({"Out", "In", "Out"}));
    EXPECT_FALSE(ReadOnly("c.c"));
    EXPECT_EQ(Column(w.lvHis(), 2), QStringList({"all", "first"}));
}

TEST_F(CheckCommands, CancelledCommentComesBackAndOkErasesIt)
{
    MakeDemo();
    TProject* p = Repo().Current();
    ASSERT_TRUE(p->CheckOut({p->Files(1)->Id}));
    TFmMain& w = Start();
    WriteFile(WorkFile("b.c"), "b2\n");

    DialogAnswers = {Comment("first line\nsecond line", false)};
    ASSERT_TRUE(Run(w, w.Actions().actCheckInAll));
    EXPECT_EQ(StoredStates(), QStringList({"In", "Out", "In"}));
    TIniFile ini(Ini());
    // Cancelling saves the typed comment in the "Remark" section as a Count followed by Line0,
    // Line1 and so on.
    EXPECT_EQ(ini.ReadInteger("Remark", "Count", 0), 2);
    EXPECT_EQ(ini.ReadString("Remark", "Line0", ""), "first line");
    EXPECT_EQ(ini.ReadString("Remark", "Line1", ""), "second line");
    EXPECT_EQ(w.lvHis()->topLevelItemCount(), 1);

    // The next check-in offers it, OK enabled at once; OK erases it.
    DialogAnswers = {Comment(QString(), true)};
    ASSERT_TRUE(Run(w, w.Actions().actCheckInAll));
    // The first dialog offered an empty comment; the second offered the saved two lines, joined
    // again by a line break.
    EXPECT_EQ(Offered, QStringList({"", "first line\nsecond line"}));
    EXPECT_EQ(OkEnabled, QList<bool>({true, true}));
    // Pressing OK removes the saved comment section.
    EXPECT_FALSE(TIniFile(Ini()).SectionExists("Remark"));
    EXPECT_EQ(Column(w.lvHis(), 2), QStringList({"first line second line", "first"}));
    EXPECT_EQ(StoredStates(), QStringList({"In", "In", "In"}));
}

TEST_F(CheckCommands, BlankCommentKeepsOkDisabled)
{
    MakeDemo();
    TProject* p = Repo().Current();
    ASSERT_TRUE(p->CheckOut({p->Files(1)->Id}));
    TFmMain& w = Start();
    // With blank text OK stays disabled, so only Cancel is possible and b.c remains checked out.
    DialogAnswers = {Comment("  \n\t\n ", false)};
    ASSERT_TRUE(Run(w, w.Actions().actCheckInAll));
    EXPECT_EQ(OkEnabled, QList<bool>({false}));
    EXPECT_EQ(StoredStates(), QStringList({"In", "Out", "In"}));
}

TEST_F(CheckCommands, OutsideChangeDeclinedStopsTheCheckInBeforeTheComment)
{
    MakeDemo();
    TProject* p = Repo().Current();
    ASSERT_TRUE(p->CheckOut({p->Files(1)->Id}));
    TFmMain& w = Start();
    // A checked-in file edited behind the program's back.
    WriteFile(WorkFile("a.c"), "edited\n");
    // Every message box is answered No; here that refuses to go on after the outside change.
    Answer = [](const TMessageRequest&) { return int(mbNo); };
    ASSERT_TRUE(Run(w, w.Actions().actCheckInAll));
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_TRUE(Boxes[0].Text.contains("has been changed outside of"));
    // No dialog title was recorded, which shows the comment dialog never opened.
    EXPECT_TRUE(DialogTitles.isEmpty());
    EXPECT_EQ(StoredStates(), QStringList({"In", "Out", "In"}));
    EXPECT_EQ(ReadFile(WorkFile("a.c")), "edited\n");
}

TEST_F(CheckCommands, UndoCheckOutAsksWithNoAsDefault)
{
    MakeDemo();
    TProject* p = Repo().Current();
    ASSERT_TRUE(p->CheckOut({p->Files(0)->Id, p->Files(1)->Id}));
    TFmMain& w = Start();
    WriteFile(WorkFile("a.c"), "lost edit\n");
    WriteFile(WorkFile("b.c"), "kept edit\n");
    w.SetActivePage(TFmMain::PageFiles);
    // The "sub" folder row is selected along with a.c, but only a.c is affected.
    SelectRows(w.lvFiles(), {"sub", "a.c"});

    Answer = [](const TMessageRequest&) { return int(mbNo); };
    ASSERT_TRUE(Run(w, w.Actions().actUnCheckOut));
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, "Are you sure to restore the changed file? \rAll changes will be lost if you do so.");
    EXPECT_EQ(Boxes[0].Caption, "Warning");
    EXPECT_EQ(Boxes[0].Icon, TMsgIcon::Question);
    // No is the default button, so accepting the box without choosing keeps the edits.
    EXPECT_EQ(Boxes[0].DefaultButton, mbNo);
    EXPECT_EQ(ReadFile(WorkFile("a.c")), "lost edit\n");
    EXPECT_EQ(StoredStates(), QStringList({"Out", "Out", "In"}));

    Answer = [](const TMessageRequest&) { return int(mbYes); };
    ASSERT_TRUE(Run(w, w.Actions().actUnCheckOut));
    // With Yes, a.c gets back its last checked-in content and is read-only again, while b.c was
    // not selected and keeps its edit.
    EXPECT_EQ(ReadFile(WorkFile("a.c")), "a\n");
    EXPECT_TRUE(ReadOnly("a.c"));
    EXPECT_EQ(ReadFile(WorkFile("b.c")), "kept edit\n");
    EXPECT_EQ(StoredStates(), QStringList({"In", "Out", "In"}));
    EXPECT_EQ(Column(w.lvCheckIn(), 0), QStringList({"b.c"}));

    // On the check-in page the check-in list's selection counts.
    w.SetActivePage(TFmMain::PageCheckIn);
    SelectRows(w.lvCheckIn(), {"b.c"});
    // Clearing the file list's selection shows that on the check-in page only lvCheckIn's
    // selection decides which files are restored.
    w.lvFiles()->clearSelection();
    ASSERT_TRUE(Run(w, w.Actions().actUnCheckOut));
    EXPECT_EQ(ReadFile(WorkFile("b.c")), "b\n");
    EXPECT_EQ(StoredStates(), QStringList({"In", "In", "In"}));
}

} // namespace
