// The command verbs as the IDE uses them: the real program started as a process (offscreen)
// on a prepared program folder, its boxes and dialogs answered from a script through
// QUARVEL_TEST_SCRIPT, and the repository examined on disk afterwards.
#include "MainTestSupport.h"

#include "app/TCommandLine.h"
#include "app/TIniFile.h"
#include "ui/main/TCommandVerbs.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <sys/stat.h>

namespace {

struct TBox {
    QString Caption, Icon, Default, Text, Answer;
};

class VerbProcess : public MainTestBase {
protected:
    void SetUp() override
    {
        MainTestBase::SetUp();
        ASSERT_TRUE(QFileInfo(Program()).isExecutable()) << "build the quarvel target first";
    }

    static QString Program() { return QStringLiteral(QV_BINARY_DIR "/src/app/exe/quarvel"); }
    QString Script() const { return Dir.path() + "/script.txt"; }
    std::string ProjectFile(const std::string& name = "Blinky.uvproj") const { return Work() + name; }
    std::string Key(const std::string& name = "Blinky.uvproj") const
    {
        return TCommandLine::ProjectKey(ProjectFile(name));
    }

    // Starts the program with the arguments and the script; returns once it has ended (or,
    // for a History run, once it shows its window: it is then asked to end as at log-out).
    int Run(const QStringList& args, const QString& script = QString(), bool waitForWindow = false)
    {
        Root.reset(); // the program owns the repository while it runs
        QFile f(Script());
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(script.toUtf8());
        f.close();
        QFile::remove(Script() + ".out");

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUARVEL_HOME", QString::fromStdString(Prog()));
        env.insert("QUARVEL_REGISTRY", Dir.path() + "/registry");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert(TScriptedUserVariable, Script());
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(Program(), args);
        EXPECT_TRUE(p.waitForStarted(10000));
        if (waitForWindow) {
            EXPECT_TRUE(WaitFor([&] { return Transcript().filter(QRegularExpression("^window\\|FmMain\\|")).size() > 0; },
                                20000));
            EXPECT_EQ(p.state(), QProcess::Running);
            p.terminate();
        }
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished(5000);
            ADD_FAILURE() << "the program did not end";
            return -1;
        }
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        return p.exitCode();
    }

    QStringList Transcript() const
    {
        QFile f(Script() + ".out");
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
        lines.removeAll(QString());
        return lines;
    }
    std::vector<TBox> ShownBoxes() const
    {
        std::vector<TBox> boxes;
        for (const QString& line : Transcript()) {
            QStringList f = line.split('|');
            if (f.size() < 6 || f[0] != "box")
                continue;
            const QString answer = f.takeLast();
            boxes.push_back({f[1], f[2], f[3], f.mid(4).join('|'), answer});
        }
        return boxes;
    }
    // The transcript's records of one kind ("dialog", "window", ...), with their fields.
    QStringList Records(const QString& kind) const { return Transcript().filter(QRegularExpression("^" + kind + "\\|")); }

    // A fresh look at the repository as the program left it.
    std::unique_ptr<TProjects> Reload() const
    {
        auto r = std::make_unique<TProjects>(Prog());
        r->LoadCatalogue();
        return r;
    }
    const TpjFile* FileOf(const TProjects& r, const std::string& path) const
    {
        for (int i = 0; i < r.Count(); ++i)
            if (const TpjFile* f = r.Projects(i)->FindFileByPath(path))
                return f;
        return nullptr;
    }

    // The IDE's project "Blinky.uvproj" with main.c (checked in) and util.c (checked in).
    TProject* MakeBlinky()
    {
        TProject* p = NewProject(Key());
        const auto ids = AddFiles(p, {{"main.c", "int main()\n{\n}\n"}, {"util.c", "void u();\n"}}, p->Name + "\\");
        EXPECT_TRUE(p->CheckIn(ids, {"first"}, false));
        return p;
    }
    void CheckOut(TProject* p, const std::string& file)
    {
        ASSERT_TRUE(p->CheckOut({p->FindFileByPath(WorkFile(file))->Id}));
    }

    static constexpr const char* TScriptedUserVariable = "QUARVEL_TEST_SCRIPT";
};

TEST_F(VerbProcess, CreateProjectAddsTheKeyAndRefusesATakenName)
{
    // A new key: the name dialog shows it, not editable; OK creates and opens the project.
    ASSERT_EQ(Run({QString::fromStdString(ProjectFile()), "/CreateProject"}, "dialog FmNewName\nclick btnOK\n"), 0);
    EXPECT_TRUE(Records("dialog").contains("dialog|FmNewName|Create new project"));
    EXPECT_TRUE(Transcript().contains("field|edtName|" + QString::fromStdString(Key()) + "|disabled"));
    EXPECT_TRUE(ShownBoxes().empty());
    {
        auto r = Reload();
        ASSERT_EQ(r->Count(), 1);
        EXPECT_EQ(r->Projects(0)->Name, Key());
        ASSERT_NE(r->Current(), nullptr);
        EXPECT_EQ(r->Current()->Name, Key());
    }

    // The same key again: OK is refused with a message, the dialog comes back, Cancel ends.
    ASSERT_EQ(Run({QString::fromStdString(ProjectFile()), "/CreateProject"},
                  "dialog FmNewName\nclick btnOK\nbox OK\ndialog FmNewName\nclick btnCancel\n"),
              0);
    EXPECT_EQ(Records("dialog").size(), 2);
    const auto boxes = ShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Icon, "Error");
    EXPECT_TRUE(boxes[0].Text.contains("already exists")) << boxes[0].Text.toStdString();
    EXPECT_EQ(Reload()->Count(), 1);

    // The repository folder cannot take a new project: a failure, not a quiet success.
    ASSERT_TRUE(QDir(QString::fromStdString(Prog() + "database")).removeRecursively());
    WriteFile(Prog() + "database", "not a folder");
    ASSERT_EQ(Run({QString::fromStdString(ProjectFile("Other.uvproj")), "/CreateProject"}, "dialog FmNewName\nclick btnOK\n"),
              TCommandVerbs::FailureExitCode);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Icon, "Error");
    EXPECT_TRUE(ShownBoxes()[0].Text.startsWith("The project could not be created")) << ShownBoxes()[0].Text.toStdString();
    EXPECT_EQ(Reload()->Count(), 1);
}

TEST_F(VerbProcess, AddFileAddsToTheChosenProjectUnlessTheFileIsInAnother)
{
    TProject* blinky = MakeBlinky();
    NewProject(Key("Other.uvproj"));
    ASSERT_TRUE(Repo().OpenProject(blinky->Name));
    WriteFile(WorkFile("new.c"), "x\n");
    const QString arg = QString::fromStdString(WorkFile("new.c") + "|" + ProjectFile());

    // The project named by the key is preselected; OK adds the file under the top folder.
    ASSERT_EQ(Run({arg, "/AddFile"}, "dialog FmAddFile\nclick btnOk\n"), 0);
    EXPECT_TRUE(Transcript().contains("field|grp1/lblFile|" + QString::fromStdString(WorkFile("new.c"))));
    EXPECT_TRUE(Transcript().contains("field|grp1/cbbProj|0|" + QString::fromStdString(Key() + ";" + Key("Other.uvproj"))));
    {
        auto r = Reload();
        const TpjFile* f = r->Projects(0)->FindFileByPath(WorkFile("new.c"));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->State, fsNew);
        EXPECT_EQ(f->Folder, Key() + "\\");
    }

    // Already in Blinky: choosing Other is refused naming Blinky, and nothing is added.
    ASSERT_EQ(Run({QString::fromStdString(WorkFile("main.c") + "|" + ProjectFile("Other.uvproj")), "/AddFile"},
                  "dialog FmAddFile\nselect cbbProj 1\nclick btnOk\n"),
              0);
    auto boxes = ShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Caption, "Add file to project");
    EXPECT_EQ(boxes[0].Icon, "Error");
    EXPECT_EQ(boxes[0].Text, QString::fromStdString("File: " + WorkFile("main.c") + "\\r\\rAlready in project: " + Key() + "."));
    EXPECT_EQ(Reload()->Projects(1)->FileCount(), 0);

    // OK with no project chosen is refused and the dialog stays; Cancel then adds nothing.
    WriteFile(WorkFile("lone.c"), "y\n");
    ASSERT_EQ(Run({QString::fromStdString(WorkFile("lone.c") + "|" + ProjectFile("None.uvproj")), "/AddFile"},
                  "dialog FmAddFile\nclick btnOk\nclick btnCancel\n"),
              0);
    boxes = ShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "Please select the project or add project first.");
    EXPECT_TRUE(Records("dialog-result").contains("dialog-result|FmAddFile|rejected"));
    EXPECT_EQ(FileOf(*Reload(), WorkFile("lone.c")), nullptr);

    // A file that does not exist cannot be added: that is a failure, not a quiet success.
    ASSERT_EQ(Run({QString::fromStdString(WorkFile("gone.c") + "|" + ProjectFile()), "/AddFile"},
                  "dialog FmAddFile\nclick btnOk\n"),
              TCommandVerbs::FailureExitCode);
    boxes = ShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Icon, "Error");
    EXPECT_TRUE(boxes[0].Text.contains(QString::fromStdString(WorkFile("gone.c"))));
    EXPECT_EQ(FileOf(*Reload(), WorkFile("gone.c")), nullptr);
}

TEST_F(VerbProcess, CheckInFile)
{
    TProject* p = MakeBlinky();
    CheckOut(p, "main.c");
    WriteFile(WorkFile("main.c"), "int main()\n{\n  return 0;\n}\n");
    // util.c is deleted behind the repository's back: opening the project would ask about it.
    ::unlink(WorkFile("util.c").c_str());

    // A file in state In: the message, before the project is opened (no outside-change box).
    ASSERT_EQ(Run({QString::fromStdString(WorkFile("util.c")), "/CheckInFile"}), 0);
    auto boxes = ShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Caption, "Check in file");
    EXPECT_EQ(boxes[0].Icon, "Error");
    EXPECT_EQ(boxes[0].Text, QString::fromStdString("The state of current file is already checked-in: \\r\\r" + WorkFile("util.c")));
    EXPECT_TRUE(Records("dialog").isEmpty());

    // A file of no project.
    WriteFile(WorkFile("stray.c"), "s\n");
    ASSERT_EQ(Run({QString::fromStdString(WorkFile("stray.c")), "/CheckInFile"}), 0);
    boxes = ShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Caption, "Check in file");
    EXPECT_EQ(boxes[0].Text, QString::fromStdString("No project has current file, please Add file to project first: \\r\\r"
                                                    + WorkFile("stray.c") + "."));

    // The checked-out file, verb in lower case: the outside change is repaired (Yes), the
    // comment dialog takes the comment, and the file is checked in read-only.
    ASSERT_EQ(Run({QString::fromStdString(WorkFile("main.c")), "/checkinfile"},
                  "box Yes\ndialog FmRemark\nset mmoRemark Return code\\nsecond line\nclick btnOK\n"),
              0);
    boxes = ShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].Text.startsWith("Files in project [" + QString::fromStdString(Key()))) << boxes[0].Text.toStdString();
    EXPECT_TRUE(Records("dialog").contains("dialog|FmRemark|Please enter the change comments"));
    EXPECT_TRUE(Transcript().contains("field|chkCheckOut|0|enabled"));
    auto r = Reload();
    ASSERT_TRUE(r->OpenProject(Key()));
    EXPECT_EQ(r->Current()->FindFileByPath(WorkFile("main.c"))->State, fsIn);
    EXPECT_TRUE(platform::IsReadOnly(WorkFile("main.c")));
    ASSERT_EQ(r->Current()->HistoryCount(), 2);
    EXPECT_EQ(r->Current()->Histories(1)->Remark, (std::vector<std::string>{"Return code", "second line"}));
    EXPECT_EQ(ReadFile(WorkFile("util.c")), "void u();\n"); // repaired
}

TEST_F(VerbProcess, CheckInAll)
{
    TProject* p = MakeBlinky();
    // Every file In: the message, nothing else.
    ASSERT_EQ(Run({QString::fromStdString(ProjectFile()), "/CheckInAll"}), 0);
    auto boxes = ShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Caption, "Check in project");
    EXPECT_EQ(boxes[0].Text, "The state of all files in current project is already checked-in.");

    // A project file that is no project.
    ASSERT_EQ(Run({QString::fromStdString(ProjectFile("Nope.uvproj")), "/CheckInAll"}), 0);
    boxes = ShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, QString::fromStdString("There is no project named: \\r" + Key("Nope.uvproj")
                                                    + ",\\r\\rplease add project first."));

    // Two files out: one comment for both, kept checked out on request.
    ASSERT_TRUE(Repo().OpenProject(Key()));
    p = Repo().Current();
    CheckOut(p, "main.c");
    CheckOut(p, "util.c");
    WriteFile(WorkFile("main.c"), "changed\n");
    WriteFile(WorkFile("util.c"), "changed too\n");
    // A cancelled comment first: nothing is checked in.
    ASSERT_EQ(Run({QString::fromStdString(ProjectFile()), "/CheckInAll"},
                  "dialog FmRemark\nset mmoRemark half a comment\nclick btnCancel\n"),
              0);
    EXPECT_TRUE(Records("dialog-result").contains("dialog-result|FmRemark|rejected"));
    {
        auto r = Reload();
        ASSERT_TRUE(r->OpenProject(Key()));
        EXPECT_EQ(r->Current()->HistoryCount(), 1);
    }
    ASSERT_EQ(Run({QString::fromStdString(ProjectFile()), "/CheckInAll"},
                  "dialog FmRemark\nset mmoRemark both\ncheck chkCheckOut 1\nclick btnOK\n"),
              0);
    EXPECT_TRUE(Transcript().contains("field|mmoRemark|half a comment|enabled")); // the cancelled comment came back
    auto r = Reload();
    ASSERT_TRUE(r->OpenProject(Key()));
    ASSERT_EQ(r->Current()->HistoryCount(), 2);
    EXPECT_EQ(r->Current()->Histories(1)->Count(), 2);
    EXPECT_EQ(r->Current()->FindFileByPath(WorkFile("main.c"))->State, fsOut);
    EXPECT_EQ(r->Current()->FindFileByPath(WorkFile("util.c"))->State, fsOut);
    EXPECT_FALSE(TIniFile(Ini()).SectionExists("Remark"));
}

TEST_F(VerbProcess, CheckOutFileTwiceAndCheckOutAll)
{
    MakeBlinky();
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(Run({QString::fromStdString(WorkFile("main.c")), "/CheckOutFile"}), 0) << run;
        EXPECT_TRUE(Transcript().isEmpty()) << run;
        auto r = Reload();
        EXPECT_EQ(FileOf(*r, WorkFile("main.c"))->State, fsOut) << run;
        EXPECT_EQ(FileOf(*r, WorkFile("util.c"))->State, fsIn) << run;
        EXPECT_FALSE(platform::IsReadOnly(WorkFile("main.c"))) << run;
    }
    WriteFile(WorkFile("stray.c"), "s\n");
    ASSERT_EQ(Run({QString::fromStdString(WorkFile("stray.c")), "/CheckOutFile"}), 0);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Caption, "Check out file");

    ASSERT_EQ(Run({QString::fromStdString(ProjectFile()), "/CheckOutAll"}), 0);
    EXPECT_TRUE(Transcript().isEmpty());
    EXPECT_EQ(FileOf(*Reload(), WorkFile("util.c"))->State, fsOut);
    EXPECT_FALSE(platform::IsReadOnly(WorkFile("util.c")));
    ASSERT_EQ(Run({QString::fromStdString(ProjectFile("Nope.uvproj")), "/CheckOutAll"}), 0);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Caption, "Check out project");
}

TEST_F(VerbProcess, UnCheckOutAnsweredNoThenYes)
{
    TProject* p = MakeBlinky();
    CheckOut(p, "main.c");
    CheckOut(p, "util.c");
    WriteFile(WorkFile("main.c"), "edited\n");
    WriteFile(WorkFile("util.c"), "edited too\n");

    const struct {
        QStringList Args;
        QString Text;
        std::vector<std::string> Restored; // after Yes
    } cases[] = {
        {{QString::fromStdString(WorkFile("main.c")), "/UnCheckOutFile"},
         "Are you sure to restore the changed file? \\rAll changes will be lost if you do so.",
         {"main.c"}},
        {{QString::fromStdString(ProjectFile()), "/UnCheckOutAll"},
         "Are you sure to restore this project? \\rAll changes will be lost if you do so.",
         {"main.c", "util.c"}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Run(c.Args, "box No\n"), 0);
        auto boxes = ShownBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Caption, "Warning");
        EXPECT_EQ(boxes[0].Icon, "Question");
        EXPECT_EQ(boxes[0].Default, "No");
        EXPECT_EQ(boxes[0].Text, c.Text);
        EXPECT_EQ(ReadFile(WorkFile("util.c")), "edited too\n"); // nothing restored

        ASSERT_EQ(Run(c.Args, "box Yes\n"), 0);
        auto r = Reload();
        for (const std::string& name : c.Restored) {
            EXPECT_EQ(FileOf(*r, WorkFile(name))->State, fsIn) << name;
            EXPECT_TRUE(platform::IsReadOnly(WorkFile(name))) << name;
        }
    }
    EXPECT_EQ(ReadFile(WorkFile("main.c")), "int main()\n{\n}\n");
    EXPECT_EQ(ReadFile(WorkFile("util.c")), "void u();\n");
}

TEST_F(VerbProcess, ShowDiffInTheViewerOrTheCompareProgram)
{
    TProject* p = MakeBlinky();
    CheckOut(p, "main.c");
    WriteFile(WorkFile("main.c"), "int main()\n{\n  return 0;\n}\n");
    const std::string stored = p->FindFileByPath(WorkFile("main.c"))->StoredPath();

    // BCDiffer off: the built-in viewer, modal; the program ends when it is closed.
    ASSERT_EQ(Run({QString::fromStdString(WorkFile("main.c")), "/ShowDiff"}, "window FmViewDiff close\n"), 0);
    const QStringList windows = Records("window");
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0],
              "window|FmViewDiff|main.c: checked-in copy <-> working file - Deleted line: 0, Added line: 1, Changed line: 0");
    const QStringList right = Transcript().filter(QRegularExpression("^field\\|[^|]*ViewRight/[^|]*edtFileName\\|"));
    ASSERT_EQ(right.size(), 1) << Transcript().join('\n').toStdString();
    EXPECT_TRUE(right[0].endsWith("|[After Change] " + QString::fromStdString(WorkFile("main.c")) + "|enabled")) << right[0].toStdString();

    // BCDiffer on: the compare program gets the stored copy, the working file and its name.
    const std::string seen = Dir.path().toStdString() + "/compare-args";
    WriteFile(Prog() + "BCDiffer.dll", "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + seen + ".tmp\nmv " + seen + ".tmp " + seen + "\n");
    ::chmod((Prog() + "BCDiffer.dll").c_str(), 0755);
    TIniFile(Ini()).WriteBool("General", "BCDiffer", true);
    ASSERT_EQ(Run({QString::fromStdString(WorkFile("main.c")), "/ShowDiff"}), 0);
    EXPECT_TRUE(Records("window").isEmpty());
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(QString::fromStdString(seen)); }, 10000));
    const std::string args = ReadFile(seen);
    EXPECT_NE(args.find(stored), std::string::npos) << args;
    EXPECT_NE(args.find(WorkFile("main.c")), std::string::npos) << args;
    EXPECT_LT(args.find(stored), args.find(WorkFile("main.c"))) << args;

    // A stored copy that cannot be read: an error box and a failing exit code.
    ::unlink(stored.c_str());
    ASSERT_EQ(Run({QString::fromStdString(WorkFile("main.c")), "/ShowDiff"}), TCommandVerbs::FailureExitCode);
    const auto boxes = ShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Icon, "Error");
    EXPECT_TRUE(boxes[0].Text.contains(QString::fromStdString(stored))) << boxes[0].Text.toStdString();
}

TEST_F(VerbProcess, HistoryGoesOnInTheWindowOnItsPage)
{
    MakeBlinky();
    ASSERT_EQ(Run({QString::fromStdString(ProjectFile()), "/History"}, QString(), true), 0);
    EXPECT_TRUE(Records("window").contains("window|FmMain|Quarvel source version control system"));
    EXPECT_TRUE(Transcript().contains("field|pgcMain|History List"));
    EXPECT_EQ(TIniFile(Ini()).ReadInteger("General", "TabIndex", -1), 2); // saved at the end as usual

    // A project that does not exist: the message, and the program ends.
    ASSERT_EQ(Run({QString::fromStdString(ProjectFile("Nope.uvproj")), "/History"}), 0);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].Caption, "Show history");
    EXPECT_TRUE(Records("window").isEmpty());
}

TEST_F(VerbProcess, UnknownVerbsDoNothing)
{
    MakeBlinky();
    CheckOut(Repo().Current(), "main.c");
    for (const QString& verb : {QStringLiteral("/Bogus"), QStringLiteral("/CheckIn File"), QStringLiteral("/")}) {
        ASSERT_EQ(Run({QString::fromStdString(WorkFile("main.c")), verb}), 0) << verb.toStdString();
        EXPECT_TRUE(Transcript().isEmpty()) << verb.toStdString();
        EXPECT_FALSE(TIniFile(Ini()).SectionExists("General")) << verb.toStdString();
        EXPECT_EQ(FileOf(*Reload(), WorkFile("main.c"))->State, fsOut);
    }
}

} // namespace
