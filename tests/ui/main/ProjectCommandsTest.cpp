// Creating, naming and deleting projects from the main window.
#include "WorkflowTestSupport.h"

#include "ui/main/TFmNewName.h"
#include "ui/main/TProjectCommands.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

class ProjectCommands : public WorkflowTestBase {
protected:
    // An answer for the name dialog: notes the name shown and whether it could be edited,
    // then types the text (when given) and presses OK or Cancel.
    TDialogAnswer Name(const QString& typed, bool ok = true)
    {
        return [this, typed, ok](QDialog& d) {
            auto* dialog = qobject_cast<TFmNewName*>(&d);
            EXPECT_NE(dialog, nullptr);
            if (!dialog)
                return int(QDialog::Rejected);
            Shown << dialog->edtName()->text();
            Editable << dialog->edtName()->isEnabled();
            OnTop << bool(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
            if (!typed.isNull())
                dialog->edtName()->setText(typed);
            if (!ok)
                return int(QDialog::Rejected);
            dialog->btnOK()->click();
            return dialog->result();
        };
    }
    QStringList Shown;
    QList<bool> Editable;
    QList<bool> OnTop;
};

TEST_F(ProjectCommands, CreateAskedAgainWhileTheNameIsTaken)
{
    NewProject("Demo");
    TFmMain& w = Start();
    // A taken name in other letter case, then a free one with blanks around it.
    DialogAnswers = {Name("dEMO"), Name(QString()), Name("  Blinky ")};
    // The second answer keeps the text as the user left it: it is still taken.
    ASSERT_TRUE(Run(w, w.Actions().actProjAdd));

    EXPECT_EQ(Shown, QStringList({"<New Project>", "dEMO", "dEMO"}));
    EXPECT_EQ(Editable, QList<bool>({true, true, true}));
    EXPECT_EQ(OnTop, QList<bool>({true, true, true}));
    EXPECT_EQ(DialogTitles, QStringList({"Create new project", "Create new project", "Create new project"}));
    ASSERT_EQ(Boxes.size(), 2u);
    for (const TMessageRequest& box : Boxes) {
        EXPECT_EQ(box.Text, TProjectCommands::NameTakenText("dEMO"));
        EXPECT_EQ(box.Icon, TMsgIcon::Error);
        EXPECT_EQ(box.Caption, TMessageBox::DefaultCaption());
    }
    EXPECT_TRUE(Boxes[0].Text.contains("project") && Boxes[0].Text.contains("exists"));

    // The new project, blanks kept, is current and every list shows it.
    ASSERT_NE(w.Projects().Current(), nullptr);
    EXPECT_EQ(w.Projects().Current()->Name, "  Blinky ");
    EXPECT_EQ(Column(w.lvProj(), 1), QStringList({"Demo", "  Blinky "}));
    ASSERT_EQ(w.tvFiles()->topLevelItemCount(), 1);
    EXPECT_EQ(w.tvFiles()->topLevelItem(0)->text(0), "  Blinky ");
    EXPECT_EQ(w.lvFiles()->topLevelItemCount(), 0);
    auto stored = Stored();
    ASSERT_EQ(stored->Count(), 2);
    EXPECT_EQ(stored->Projects(1)->Name, "  Blinky ");
    EXPECT_EQ(stored->CurrentIndex, 1);
}

TEST_F(ProjectCommands, NamesWithTabsOrLineBreaksAreRefused)
{
    // The name is the top line of the folder tree text: a leading tab would make the top
    // folder a sub-folder of nothing, a line break two folders.
    NewProject("Demo");
    TFmMain& w = Start();
    DialogAnswers = {Name("\tLead"), Name("Two\nLines"), Name("Cr\rx"), Name("Fine")};
    ASSERT_TRUE(Run(w, w.Actions().actProjAdd));
    ASSERT_EQ(Boxes.size(), 3u);
    for (const TMessageRequest& box : Boxes) {
        EXPECT_EQ(box.Text, "A project name cannot contain a tab or a line break.");
        EXPECT_EQ(box.Icon, TMsgIcon::Error);
    }
    auto stored = Stored();
    ASSERT_EQ(stored->Count(), 2);
    EXPECT_EQ(stored->Projects(1)->Name, "Fine");
    EXPECT_EQ(stored->Projects(1)->Folders, std::vector<std::string>({"Fine"}));

    // Nor can the repository be given one directly, and nothing is written then.
    const std::string before = ReadFile(Prog() + "projects.bin");
    EXPECT_FALSE(w.Projects().AddProject("\tLead"));
    EXPECT_FALSE(w.Projects().AddProject("a\r\nb"));
    EXPECT_EQ(ReadFile(Prog() + "projects.bin"), before);
}

TEST_F(ProjectCommands, CancelCreatesNothing)
{
    NewProject("Demo");
    TFmMain& w = Start();
    DialogAnswers = {Name("Other", false)};
    ASSERT_TRUE(Run(w, w.Actions().actProjAdd));
    EXPECT_EQ(Stored()->Count(), 1);
    EXPECT_EQ(w.Projects().Current()->Name, "Demo");
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(ProjectCommands, NewProjectWithAFixedName)
{
    TFmMain& w = Start();
    DialogAnswers = {Name(QString())};
    EXPECT_TRUE(w.NewProject("Blinky.uvproj", false));
    EXPECT_EQ(Editable, QList<bool>({false}));
    EXPECT_EQ(w.Projects().Current()->Name, "Blinky.uvproj");
    // A fixed name that is taken can only be cancelled.
    DialogAnswers = {Name(QString()), Name(QString(), false)};
    EXPECT_FALSE(w.NewProject("BLINKY.uvproj", false));
    EXPECT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Stored()->Count(), 1);
}

TEST_F(ProjectCommands, ProjectThatCannotBeMadeIsNotOpened)
{
    TFmMain& w = Start();
    // The repository folder is replaced by a file: no project folder can be made in it.
    ASSERT_TRUE(QDir(QString::fromStdString(Prog() + "database")).removeRecursively());
    WriteFile(Prog() + "database", "x");
    DialogAnswers = {Name("Demo")};
    EXPECT_TRUE(w.NewProject("Demo", true)); // confirmed; the caller finds no such project
    EXPECT_EQ(w.Projects().IndexOf("Demo"), -1);
    EXPECT_EQ(w.Projects().Count(), 0);
    EXPECT_EQ(w.Projects().Current(), nullptr);
    EXPECT_EQ(w.lvProj()->topLevelItemCount(), 0);
}

TEST_F(ProjectCommands, DeleteAsksWithNoAsDefault)
{
    TProject* p = NewProject("Demo");
    AddFiles(p, {{"a.c", "a\n"}}, "Demo\\");
    NewProject("Other");
    TFmMain& w = Start();
    SelectRows(w.lvProj(), {" 1"});
    w.cbbHisFilter()->addItem("\"/x\"");

    for (int answer : {int(mbNo), int(mbYes)}) {
        Boxes.clear();
        Answer = [answer](const TMessageRequest&) { return answer; };
        ASSERT_TRUE(Run(w, w.Actions().actProjDel));
        ASSERT_EQ(Boxes.size(), 1u);
        EXPECT_EQ(Boxes[0].Text, "Are you sure to delete project [Demo] ?\r\rNotice: delete project will not delete "
                                 "the project files from your hard disk.");
        EXPECT_EQ(Boxes[0].Caption, "Warning");
        EXPECT_EQ(Boxes[0].Icon, TMsgIcon::Question);
        EXPECT_EQ(Boxes[0].Buttons, mbYes | mbNo);
        EXPECT_EQ(Boxes[0].DefaultButton, mbNo);
        if (answer == mbNo) {
            EXPECT_EQ(Stored()->Count(), 2);
        }
    }
    EXPECT_EQ(Column(w.lvProj(), 1), QStringList({"Other"}));
    // No project is open afterwards: every list shows that, the history filters are gone.
    EXPECT_EQ(w.Projects().Current(), nullptr);
    EXPECT_EQ(w.tvFiles()->topLevelItemCount(), 0);
    EXPECT_EQ(w.lvFiles()->topLevelItemCount(), 0);
    EXPECT_EQ(w.cbbHisFilter()->count(), 1);
    EXPECT_EQ(w.cbbHisFilter()->currentText(), "*.*");
    auto stored = Stored();
    ASSERT_EQ(stored->Count(), 1);
    EXPECT_EQ(stored->Projects(0)->Name, "Other");
    // The working file stays on disk.
    EXPECT_EQ(ReadFile(WorkFile("a.c")), "a\n");
}

TEST_F(ProjectCommands, FindProjectOfFileComparesPathsExactly)
{
    TProject* a = NewProject("A");
    AddFiles(a, {{"one.c", "1"}}, "A\\");
    TProject* b = NewProject("B");
    AddFiles(b, {{"two.c", "2"}}, "B\\");
    TFmMain& w = Start();
    struct Case {
        std::string path;
        const char* project;
    };
    // TWO.C is another file than two.c on this platform.
    const Case cases[] = {
        {WorkFile("one.c"), "A"}, {WorkFile("two.c"), "B"}, {WorkFile("TWO.C"), nullptr}, {WorkFile("three.c"), nullptr}};
    for (const Case& c : cases) {
        const TProject* found = w.FindProjectOfFile(QString::fromStdString(c.path));
        if (c.project) {
            ASSERT_NE(found, nullptr) << c.path;
            EXPECT_EQ(found->Name, c.project);
        } else {
            EXPECT_EQ(found, nullptr) << c.path;
        }
    }
    EXPECT_EQ(TProjectCommands::ListAllProjectFiles(w.Projects()),
              QStringList({QString::fromStdString(WorkFile("one.c")), QString::fromStdString(WorkFile("two.c"))}));
}

} // namespace
