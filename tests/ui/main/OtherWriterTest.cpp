// The main window beside another writer on the same program folder (as quarvel-cli is): a
// second repository root changes the repository, and the window's lists follow once it
// notices (activation, the folder watch), keeping what was selected and in view; commands
// act on the repository as it is then, not on what the window showed before.
#include "WorkflowTestSupport.h"

#include "repository/TRepoChange.h"
#include "ui/main/TFmNewName.h"
#include "ui/main/TDragDropHandler.h"
#include "ui/main/TFmRemark.h"
#include "ui/main/TListKeeper.h"
#include "ui/main/TRepoWatcher.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include <cstdio>

namespace {

class OtherWriter : public WorkflowTestBase {
protected:
    void TearDown() override
    {
        Other.reset();
        WorkflowTestBase::TearDown();
    }

    // The other writer: a root of its own over the same program folder, made after the
    // window started (as a quarvel-cli run would be).
    TProjects& Writer()
    {
        if (!Other) {
            Other = std::make_unique<TProjects>(Prog());
            Other->LoadCatalogue();
        }
        return *Other;
    }
    TProject* WriterProject(const std::string& name)
    {
        const int i = Writer().IndexOf(name);
        return i < 0 ? nullptr : Writer().Projects(i);
    }
    static int32_t IdIn(const TProject* p, const std::string& path)
    {
        const TpjFile* f = p->FindFileByPath(path);
        return f ? f->Id : -1;
    }

    // The window noticing the other writer as it does when it is activated (watches can be
    // lost); true once the repository was read again and the lists refilled.
    static bool Activate(TFmMain& w)
    {
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&w, &activate);
        return Settled(w);
    }
    static bool Settled(TFmMain& w)
    {
        return WaitFor([&] { return !w.RepoWatcher()->Pending() && !w.RefillPending() && !w.Projects().IsStale(); });
    }

    static QStringList SelectedTexts(const QTreeWidget* list)
    {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->isSelected())
                texts << list->topLevelItem(i)->text(0);
        return texts;
    }
    static QTreeWidgetItem* Row(const QTreeWidget* list, const QString& caption)
    {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == caption)
                return list->topLevelItem(i);
        return nullptr;
    }
    static TDialogAnswer Comment(const QString& text)
    {
        return [text](QDialog& d) {
            auto* dialog = qobject_cast<TFmRemark*>(&d);
            EXPECT_NE(dialog, nullptr);
            if (!dialog)
                return int(QDialog::Rejected);
            dialog->mmoRemark()->setPlainText(text);
            dialog->btnOK()->click();
            return dialog->result();
        };
    }
    static TDialogAnswer FolderName(const QString& name)
    {
        return [name](QDialog& d) {
            auto& dialog = static_cast<TFmNewName&>(d);
            dialog.edtName()->setText(name);
            dialog.btnOK()->click();
            return dialog.result();
        };
    }

    std::unique_ptr<TProjects> Other;
};

TEST_F(OtherWriter, ItsWorkShowsWithTheSelectionAndTheViewKept)
{
    TProject* p = NewProject("Demo");
    p->Folders = {"Demo", "\tsrc"};
    Repo().SaveCatalogue();
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < 40; ++i)
        files.push_back({QString::asprintf("f%02d.c", i).toStdString(), "x\n"});
    const auto ids = AddFiles(p, files, "Demo\\");
    ASSERT_TRUE(p->CheckIn(ids, {"first"}, false));
    ASSERT_TRUE(p->CheckOut({ids[5], ids[6], ids[7], ids[8], ids[9]}));
    TFmMain& w = Start();
    w.resize(700, 400);
    w.show();
    QApplication::processEvents();

    // What the user looks at: rows selected, a current row, lists scrolled down.
    QTreeWidget* lv = w.lvFiles();
    SelectRows(lv, {"f20.c", "f21.c"});
    lv->setCurrentItem(Row(lv, "f21.c"), 0, QItemSelectionModel::NoUpdate);
    lv->scrollToItem(Row(lv, "f15.c"), QAbstractItemView::PositionAtTop);
    ASSERT_GT(lv->verticalScrollBar()->value(), 0);
    const QString topRow = lv->itemAt(QPoint(0, 0))->text(0);
    SelectRows(w.lvCheckIn(), {"f07.c", "f08.c"});
    SelectRows(w.lvHis(), {"1"});
    SelectRows(w.lvProj(), {" 1"});

    // The other writer checks a file in, adds one and makes a folder.
    TProject* theirs = WriterProject("Demo");
    ASSERT_NE(theirs, nullptr);
    ASSERT_TRUE(theirs->CheckIn({ids[5]}, {"from the other"}, false));
    WriteFile(WorkFile("added.c"), "a\n");
    ASSERT_EQ(theirs->AddFiles({WorkFile("added.c")}, "Demo\\"), 1);
    ASSERT_TRUE(theirs->AddFolder("Demo\\", "made"));

    ASSERT_TRUE(Activate(w));
    EXPECT_TRUE(Boxes.empty());
    // The file list: the new folder among the folder rows, the new file at the end; the
    // same rows selected and current, the same row at the top of the view although a row
    // came in above it.
    EXPECT_EQ(Column(lv, 0).mid(0, 2), QStringList({"src", "made"}));
    EXPECT_EQ(Column(lv, 0).last(), "added.c");
    EXPECT_EQ(lv->topLevelItemCount(), 43);
    EXPECT_EQ(SelectedTexts(lv), QStringList({"f20.c", "f21.c"}));
    ASSERT_NE(lv->currentItem(), nullptr);
    EXPECT_EQ(lv->currentItem()->text(0), "f21.c");
    EXPECT_EQ(lv->itemAt(QPoint(0, 0))->text(0), topRow);
    EXPECT_EQ(TFmMain::Payload(Row(lv, "added.c")), IdIn(theirs, WorkFile("added.c")));
    // The check-in list: the file checked in by the other leaves, the new file comes.
    QStringList pending = Column(w.lvCheckIn(), 0);
    pending.sort();
    EXPECT_EQ(pending, QStringList({"added.c", "f06.c", "f07.c", "f08.c", "f09.c"}));
    QStringList selected = SelectedTexts(w.lvCheckIn());
    selected.sort();
    EXPECT_EQ(selected, QStringList({"f07.c", "f08.c"}));
    // The history: the new check-in on top; the check-in selected before still is.
    EXPECT_EQ(Column(w.lvHis(), 2), QStringList({"from the other", "first"}));
    EXPECT_EQ(SelectedTexts(w.lvHis()), QStringList({"2"}));
    // The project list: the new file count, the row still selected.
    EXPECT_EQ(Column(w.lvProj(), 4), QStringList({"41"}));
    EXPECT_EQ(SelectedTexts(w.lvProj()), QStringList({" 1"}));
    EXPECT_NE(Node(w, "Demo\\made\\"), nullptr);
    EXPECT_EQ(w.tvFiles()->currentItem(), w.tvFiles()->topLevelItem(0));

    // Nothing changed since: activation reads a tiny file and refills nothing (a refill
    // would make the rows anew, without the mark).
    constexpr int MarkRole = Qt::UserRole + 7;
    lv->topLevelItem(0)->setData(0, MarkRole, true);
    ASSERT_TRUE(Activate(w));
    EXPECT_TRUE(lv->topLevelItem(0)->data(0, MarkRole).toBool());
}

TEST_F(OtherWriter, TheFolderTreeKeepsItsNodesAndFallsBackToTheFolderAbove)
{
    TProject* p = NewProject("Demo");
    p->Folders = {"Demo", "\ta", "\t\taa", "\tb"};
    Repo().SaveCatalogue();
    AddFiles(p, {{"top.c", "t\n"}}, "Demo\\");
    TFmMain& w = Start();
    Node(w, "Demo\\a\\")->setExpanded(true);
    SelectNode(w, "Demo\\a\\aa\\");

    TProject* theirs = WriterProject("Demo");
    ASSERT_TRUE(theirs->AddFolder("Demo\\b\\", "bb"));
    ASSERT_TRUE(Activate(w));
    EXPECT_EQ(w.GetNodePath(w.tvFiles()->currentItem()), "Demo\\a\\aa\\");
    EXPECT_TRUE(Node(w, "Demo\\a\\")->isExpanded());
    EXPECT_FALSE(Node(w, "Demo\\b\\")->isExpanded());
    EXPECT_NE(Node(w, "Demo\\b\\bb\\"), nullptr);

    // The folder shown goes away: the folder above is shown, with the file moved into it.
    ASSERT_TRUE(theirs->DeleteFolder("Demo\\a\\aa\\"));
    theirs->MoveFiles({IdIn(theirs, WorkFile("top.c"))}, "Demo\\a\\");
    ASSERT_TRUE(Activate(w));
    EXPECT_EQ(w.GetNodePath(w.tvFiles()->currentItem()), "Demo\\a\\");
    EXPECT_EQ(Node(w, "Demo\\a\\aa\\"), nullptr);
    EXPECT_EQ(Column(w.lvFiles(), 0), QStringList({"top.c"}));
}

TEST_F(OtherWriter, AFileItCheckedInMeanwhileIsReportedAndLeftAlone)
{
    TProject* p = NewProject("Demo");
    const auto ids = AddFiles(p, {{"a.c", "a\n"}, {"b.c", "b\n"}}, "Demo\\");
    ASSERT_TRUE(p->CheckIn(ids, {"first"}, false));
    ASSERT_TRUE(p->CheckOut(ids));
    TFmMain& w = Start();
    WriteFile(WorkFile("b.c"), "b changed\n");
    ASSERT_EQ(w.lvCheckIn()->topLevelItemCount(), 2);

    // The other writer checks a.c in; the window has not looked again yet.
    ASSERT_TRUE(WriterProject("Demo")->CheckIn({ids[0]}, {"other"}, false));
    ASSERT_TRUE(w.Projects().IsStale());
    w.SetActivePage(TFmMain::PageCheckIn);
    SelectRows(w.lvCheckIn(), {"a.c", "b.c"});
    DialogAnswers = {Comment("mine")};
    ASSERT_TRUE(Run(w, w.Actions().actCheckInSelected));

    // a.c is named as changed under the window and not checked in again; b.c is.
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_TRUE(Boxes[0].Text.contains("changed by another Quarvel process"));
    EXPECT_TRUE(Boxes[0].Text.contains(QString::fromStdString(WorkFile("a.c")) + ": now In"));
    EXPECT_FALSE(Boxes[0].Text.contains("b.c"));
    auto stored = Stored();
    ASSERT_TRUE(stored->OpenProject("Demo"));
    const TProject* sp = stored->Current();
    ASSERT_EQ(sp->HistoryCount(), 3);
    EXPECT_EQ(sp->Histories(1)->Remark, std::vector<std::string>({"other"}));
    EXPECT_EQ(sp->Histories(2)->Remark, std::vector<std::string>({"mine"}));
    ASSERT_EQ(sp->Histories(2)->Count(), 1);
    EXPECT_EQ(sp->Histories(2)->Record(0).FileId, ids[1]);
    // The lists show both checked in, and both check-ins.
    w.FlushRefill();
    EXPECT_EQ(w.lvCheckIn()->topLevelItemCount(), 0);
    EXPECT_EQ(Column(w.lvHis(), 2), QStringList({"mine", "other", "first"}));
}

TEST_F(OtherWriter, FolderCommandsWorkOnTheRepositoryAsItIsNow)
{
    TProject* p = NewProject("Demo");
    p->Folders = {"Demo", "\tsrc", "\tdest", "\tempty"};
    Repo().SaveCatalogue();
    AddFiles(p, {{"s.c", "s\n"}, {"loose.c", "l\n"}}, "Demo\\");
    p->MoveFiles({IdIn(p, WorkFile("s.c"))}, "Demo\\src\\");
    TFmMain& w = Start();
    TProject* theirs = WriterProject("Demo");

    // A folder name the other writer took meanwhile is refused as a taken one, and its
    // folder stays.
    ASSERT_TRUE(theirs->AddFolder("Demo\\", "lib"));
    DialogAnswers = {FolderName("LIB"), FolderName("mine")};
    ASSERT_TRUE(Run(w, w.Actions().actFilesNewFolder));
    EXPECT_EQ(BoxTexts(), QStringList({"The folder already exists."}));
    EXPECT_EQ(StoredTree("Demo"),
              std::vector<std::string>({"Demo", "\tsrc", "\tdest", "\tempty", "\tlib", "\tmine"}));
    EXPECT_EQ(Column(w.lvFiles(), 0), QStringList({"src", "dest", "empty", "lib", "mine", "loose.c"}));
    EXPECT_EQ(SelectedTexts(w.lvFiles()), QStringList({"mine"}));

    // A folder moved while the other writer put a file into it: the file moves with it.
    Boxes.clear();
    WriteFile(WorkFile("late.c"), "l\n");
    ASSERT_EQ(theirs->AddFiles({WorkFile("late.c")}, "Demo\\src\\"), 1);
    SelectNode(w, "Demo\\src\\");
    Answer = [](const TMessageRequest& r) { return r.Buttons & mbYes ? int(mbYes) : int(mbOK); };
    w.findChild<TDragDropHandler*>()->Drop(w.tvFiles(), Node(w, "Demo\\dest\\"));
    EXPECT_EQ(StoredFolders("Demo"),
              QStringList({"s.c=Demo\\dest\\src\\", "loose.c=Demo\\", "late.c=Demo\\dest\\src\\"}));
    EXPECT_EQ(w.GetNodePath(w.tvFiles()->currentItem()), "Demo\\dest\\src\\");
    EXPECT_EQ(Column(w.lvFiles(), 0), QStringList({"s.c", "late.c"}));

    // An empty folder the other writer put a file into is not deleted.
    Boxes.clear();
    theirs->MoveFiles({IdIn(theirs, WorkFile("loose.c"))}, "Demo\\empty\\");
    SelectNode(w, "Demo\\");
    SelectRows(w.lvFiles(), {"empty"});
    ASSERT_TRUE(Run(w, w.Actions().actFilesDel));
    EXPECT_EQ(BoxTexts().last(), "You can't delete a folder which is not empty.");
    EXPECT_EQ(StoredTree("Demo")[3], "\tempty");
}

TEST_F(OtherWriter, NoReadWhileAModalWindowRunsAndNoBoxWhenAReadFails)
{
    TProject* p = NewProject("Demo");
    AddFiles(p, {{"a.c", "a\n"}}, "Demo\\");
    TFmMain& w = Start();
    WriteFile(WorkFile("b.c"), "b\n");
    ASSERT_EQ(WriterProject("Demo")->AddFiles({WorkFile("b.c")}, "Demo\\"), 1);

    // A modal window is up (a command waits for the user): the read waits for it.
    {
        QDialog modal(&w);
        modal.setModal(true);
        modal.show();
        ASSERT_EQ(QApplication::activeModalWidget(), &modal);
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&w, &activate);
        WaitFor([] { return false; }, 4 * TRepoWatcher::PauseMs);
        EXPECT_TRUE(w.Projects().IsStale());
        EXPECT_TRUE(w.RepoWatcher()->Pending()); // still waiting
        EXPECT_EQ(Column(w.lvFiles(), 0), QStringList({"a.c"}));
    }
    ASSERT_TRUE(Settled(w));
    EXPECT_EQ(Column(w.lvFiles(), 0), QStringList({"a.c", "b.c"}));

    // A catalogue that cannot be read: no box, the lists stay; read at the next activation
    // once it can be.
    WriteFile(WorkFile("c.c"), "c\n");
    ASSERT_EQ(WriterProject("Demo")->AddFiles({WorkFile("c.c")}, "Demo\\"), 1);
    const std::string catalogue = Prog() + "projects.bin";
    ASSERT_EQ(std::rename(catalogue.c_str(), (catalogue + ".aside").c_str()), 0);
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(catalogue)));
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&w, &activate);
    ASSERT_TRUE(WaitFor([&] { return !w.RepoWatcher()->Pending(); }));
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(Column(w.lvFiles(), 0), QStringList({"a.c", "b.c"}));
    ASSERT_TRUE(QDir().rmdir(QString::fromStdString(catalogue)));
    ASSERT_EQ(std::rename((catalogue + ".aside").c_str(), catalogue.c_str()), 0);
    ASSERT_TRUE(Activate(w));
    EXPECT_EQ(Column(w.lvFiles(), 0), QStringList({"a.c", "b.c", "c.c"}));
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(OtherWriter, TheFolderWatchAloneBringsItsWorkAndFollowsTheCurrentProject)
{
    TProject* p = NewProject("Second");
    const QString secondFolder = QDir::cleanPath(QString::fromStdString(p->ProjectFolder()));
    p = NewProject("Demo");
    AddFiles(p, {{"a.c", "a\n"}}, "Demo\\");
    const QString demoFolder = QDir::cleanPath(QString::fromStdString(p->ProjectFolder()));
    TFmMain& w = Start();
    const auto watched = [&] {
        QStringList folders;
        for (const QString& f : w.RepoWatcher()->Watched())
            folders << QDir::cleanPath(f);
        folders.sort();
        return folders;
    };
    const QString prog = QDir::cleanPath(QString::fromStdString(Prog()));
    EXPECT_EQ(watched(), QStringList({prog, demoFolder}));

    WriteFile(WorkFile("b.c"), "b\n");
    ASSERT_EQ(WriterProject("Demo")->AddFiles({WorkFile("b.c")}, "Demo\\"), 1);
    EXPECT_TRUE(WaitFor([&] { return w.lvFiles()->topLevelItemCount() == 2; }));

    // Another project opened by the other writer: every list shows it, and its folder is
    // watched instead.
    ASSERT_TRUE(Writer().OpenProject("Second"));
    EXPECT_TRUE(WaitFor([&] { return w.tvFiles()->topLevelItemCount() == 1 && w.tvFiles()->topLevelItem(0)->text(0) == "Second"; }));
    EXPECT_EQ(w.lvFiles()->topLevelItemCount(), 0);
    EXPECT_EQ(watched(), QStringList({prog, secondFolder}));
}

TEST_F(OtherWriter, CommandsDoNothingWhenTheProjectChangedDuringTheirDialog)
{
    TProject* p = NewProject("Second");
    p = NewProject("Demo");
    const auto ids = AddFiles(p, {{"a.c", "a\n"}}, "Demo\\");
    ASSERT_TRUE(p->CheckIn(ids, {"first"}, false));
    ASSERT_TRUE(p->CheckOut(ids));
    const std::string demoFolder = p->ProjectFolder();
    TFmMain& w = Start();
    w.SetActivePage(TFmMain::PageCheckIn);

    // Undo check-out: another project became the current one while the question was up
    // (the window read the repository again meanwhile).
    SelectRows(w.lvCheckIn(), {"a.c"});
    Answer = [&](const TMessageRequest&) {
        EXPECT_TRUE(Writer().OpenProject("Second"));
        w.Projects().Refresh();
        return int(mbYes);
    };
    ASSERT_TRUE(Run(w, w.Actions().actUnCheckOut));
    EXPECT_FALSE(platform::IsReadOnly(WorkFile("a.c")));
    EXPECT_EQ(Stored()->Projects(1)->Files(0)->State, fsOut);

    // Check-in: the project was deleted while the comment was typed.
    Answer = nullptr;
    ASSERT_TRUE(Writer().OpenProject("Demo"));
    ASSERT_TRUE(Activate(w));
    SelectRows(w.lvCheckIn(), {"a.c"});
    Boxes.clear();
    DialogAnswers = {[&](QDialog& d) {
        EXPECT_TRUE(Writer().DeleteProject("Demo"));
        w.Projects().Refresh();
        return Comment("late")(d);
    }};
    ASSERT_TRUE(Run(w, w.Actions().actCheckInSelected));
    EXPECT_TRUE(Boxes.empty());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(demoFolder)));
    EXPECT_FALSE(platform::IsReadOnly(WorkFile("a.c")));
    EXPECT_EQ(Stored()->IndexOf("Demo"), -1);
    w.FlushRefill();
    EXPECT_EQ(Column(w.lvProj(), 1), QStringList({"Second"}));
}

} // namespace
