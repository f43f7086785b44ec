/*
 * Drives the check-in history dialog against a real project built in a temporary program folder:
 * files are added, checked in, changed and deleted through the repository calls, then the dialog
 * is opened on one history entry and its actions are triggered on selected rows. Saving goes to a
 * folder supplied through ChooseFolder, message boxes are answered from a queue, and errors are
 * recorded, so each test checks the files on disk, the questions asked and the windows opened.
 * TMPDIR points at a per-test folder so temporary comparison copies can be seen to appear and go.
 * A derived fixture turns the external compare setting on and puts a shell script in place of the
 * compare program to record what it was handed.
 */
#include "ui/history/TFmHisView.h"

#include "app/AppGlobals.h"
#include "app/THelpHandler.h"
#include "app/TMessageBox.h"
#include "app/TModalRunner.h"
#include "platform/FileHelpers.h"
#include "platform/TDateTime.h"
#include "repository/TProject.h"
#include "repository/TProjects.h"
#include "repository/TpjFile.h"
#include "repository/TpjHistory.h"
#include "ui/diffview/TFmViewDiff.h"
#include "ui/diffview/TFrmView.h"
#include "ui/editor/TTextEditor.h"
#include "ui/fileview/TFmFileView.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes; a missing file gives an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& content)
{
    // Clears the read-only flag first, so files made read-only earlier can still be overwritten.
    platform::SetReadOnly(path, false);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

// Sorted, so comparisons don't depend on the order the folder is listed in.
std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The windows of a kind that opened since the list was taken.
template <class T>
std::vector<T*> NewWindows(const QWidgetList& before)
{
    std::vector<T*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && !before.contains(w))
            found.push_back(t);
    return found;
}

// Visible windows other than history viewers that opened since the list was taken.
std::vector<QWidget*> OtherNewWindows(const QWidgetList& before)
{
    std::vector<QWidget*> found;
    for (QWidget* w : NewWindows<QWidget>(before))
        if (w->isVisible() && !qobject_cast<TFmHisView*>(w))
            found.push_back(w);
    return found;
}

// Polls every 10 ms while handling events, so queued work such as the end of a started process can
// run; gives false after ms milliseconds.
bool WaitFor(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents();
        QTest::qWait(10);
    }
    return true;
}

// A program folder with one project "Demo" and its working files, built through the real
// repository operations; every test gets its own.
class HistoryViewer : public ::testing::Test {
protected:
    void SetUp() override
    {
        Home = Dir.path().toStdString() + "/";
        Work = Home + "work/";
        Temp = Home + "tmp/";
        Out = Home + "out/";
        for (const std::string& f : {Work, Temp, Out})
            fs::create_directories(f);
        // Temporary comparison files land here, so the tests can see them come and go.
        OldTmp = getenv("TMPDIR") ? getenv("TMPDIR") : "";
        setenv("TMPDIR", Temp.c_str(), 1);
        InitAppGlobals(Home);
        // Each test builds its project from scratch: Demo is added, opened, and its pointer kept
        // for the helpers.
        Projects = std::make_unique<TProjects>(Home);
        ASSERT_TRUE(Projects->AddProject("Demo"));
        ASSERT_TRUE(Projects->OpenProject("Demo"));
        Project = Projects->Current();
        // The top-level widgets before the test, so windows it opens can be found and deleted.
        Before = QApplication::topLevelWidgets();
        // Every message box is answered here: replace questions in turn from Answers (then
        // Yes), errors recorded.
        TMessageBox::SetAnswerer([this](const TMessageRequest& r) {
            if (r.Icon == TMsgIcon::Error) {
                Errors.push_back(r.Text.toStdString());
                return int(mbOK);
            }
            Questions.push_back(r);
            // Once the queue is empty, every question is answered Yes.
            if (Answers.empty())
                return int(mbYes);
            const bool yes = Answers.front();
            Answers.erase(Answers.begin());
            return int(yes ? mbYes : mbNo);
        });
    }

    void TearDown() override
    {
        TMessageBox::SetAnswerer(nullptr);
        // Windows opened by the test; deleting one can delete others it owns.
        QList<QPointer<QWidget>> opened;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!Before.contains(w))
                opened << w;
        for (const QPointer<QWidget>& w : opened)
            delete w.data();
        // The projects go only after the windows opened on them.
        Projects.reset();
        if (OldTmp.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", OldTmp.c_str(), 1);
    }

    // Adds working files (path relative to the work folder, content) and returns their ids.
    std::vector<int32_t> Add(const std::vector<std::pair<std::string, std::string>>& files)
    {
        std::vector<std::string> paths;
        for (const auto& [name, content] : files) {
            const std::string path = Work + name;
            // Nested names such as "sub/b.bin" get their folder made first.
            fs::create_directories(fs::path(path).parent_path());
            WriteFile(path, content);
            paths.push_back(path);
        }
        // Every path must be accepted, all under "Demo\\".
        EXPECT_EQ(Project->AddFiles(paths, "Demo\\"), static_cast<int32_t>(paths.size()));
        std::vector<int32_t> ids;
        for (const std::string& p : paths)
            ids.push_back(Project->FindFileByPath(p)->Id);
        return ids;
    }

    TpjHistory* CheckIn(const std::vector<int32_t>& ids, std::vector<std::string> remark = {"work"})
    {
        EXPECT_TRUE(Project->CheckIn(ids, remark, false));
        // The newest history entry is the one this check-in made.
        return Project->Histories(Project->HistoryCount() - 1);
    }

    // Checks the file out, gives it new content and checks it in.
    TpjHistory* Change(int32_t id, const std::string& content)
    {
        EXPECT_TRUE(Project->CheckOut({id}));
        WriteFile(Project->FindFile(id)->FileName, content);
        return CheckIn({id});
    }

    std::unique_ptr<TFmHisView> Open(const TpjHistory* h)
    {
        // The viewer has no parent; ChooseFolder returns Out, so no folder dialog is shown.
        auto v = std::make_unique<TFmHisView>(nullptr, h, Project);
        v->ChooseFolder = [this] { return QString::fromStdString(Out); };
        return v;
    }

    static QTreeWidget* List(TFmHisView& v) { return v.findChild<QTreeWidget*>("lvHisView"); }
    static QAction* Action(TFmHisView& v, const char* name) { return v.findChild<QAction*>(name); }

    static void Select(TFmHisView& v, const std::vector<int>& rows)
    {
        QTreeWidget* list = List(v);
        // Replaces the selection with exactly the given rows; an empty list leaves none selected.
        list->clearSelection();
        for (int r : rows)
            list->topLevelItem(r)->setSelected(true);
    }

    QTemporaryDir Dir;
    std::string Home, Work, Temp, Out, OldTmp;
    std::unique_ptr<TProjects> Projects;
    TProject* Project = nullptr;
    QWidgetList Before;
    std::vector<TMessageRequest> Questions;
    // The texts of the questions asked.
    std::vector<std::string> QuestionTexts() const
    {
        std::vector<std::string> texts;
        for (const TMessageRequest& r : Questions)
            texts.push_back(r.Text.toStdString());
        return texts;
    }
    std::vector<bool> Answers; // answers to the replace questions in turn; then Yes
    std::vector<std::string> Errors;
};

} // namespace

TEST_F(HistoryViewer, ShowsTheCheckInItsCommentAndOneRowPerEntry)
{
    // A history entry built by hand, not taken from the project.
    TpjHistory h;
    h.Date = platform::EncodeDateTime(2024, 3, 7, 14, 5, 9);
    h.Remark = {"fixed the timer", "", "  indented line"};
    h.AddRecord({0, "/src/app/main.c", "Add   "});
    // The adjacent literals join into "ChangeDel,1,old"; the State column shows only its first six
    // characters, "Change".
    h.AddRecord({1, "/src/lib/util.h", "Change" "Del,1,old"});
    h.AddRecord({2, "/src/logo.bmp", "Delete"});
    auto v = Open(&h);

    // The date shows as day, month abbreviation, year and time.
    EXPECT_EQ(v->windowTitle(), "View change history (07 Mar 2024 14:05:09)");
    EXPECT_EQ(THelpHandler::ContextOf(v.get()), 7);
    EXPECT_EQ(v->size(), QSize(614, 443));
    auto* memo = v->findChild<QPlainTextEdit*>("mmoRmk");
    // Remark lines are joined by newlines, with empty and indented lines kept.
    EXPECT_EQ(memo->toPlainText(), "fixed the timer\n\n  indented line");
    EXPECT_TRUE(memo->isReadOnly());

    QTreeWidget* list = List(*v);
    EXPECT_EQ(list->headerItem()->text(0), "File Name");
    EXPECT_EQ(list->headerItem()->text(1), "State");
    EXPECT_EQ(list->headerItem()->text(2), "Full Path");
    // The name column holds the last part of the path.
    const std::vector<std::array<QString, 3>> rows = {{"main.c", "Add   ", "/src/app/main.c"},
                                                     {"util.h", "Change", "/src/lib/util.h"},
                                                     {"logo.bmp", "Delete", "/src/logo.bmp"}};
    ASSERT_EQ(list->topLevelItemCount(), 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(list->topLevelItem(r)->text(c), rows[r][c]) << r << "," << c;

    // The three actions follow the selection; the buttons show them.
    for (const char* name : {"actBefore", "actAfter", "actViewDiff"})
        EXPECT_FALSE(Action(*v, name)->isEnabled()) << name;
    EXPECT_FALSE(v->findChild<QPushButton*>("btnDiff")->isEnabled());
    Select(*v, {1});
    for (const char* name : {"actBefore", "actAfter", "actViewDiff"})
        EXPECT_TRUE(Action(*v, name)->isEnabled()) << name;
    const std::vector<std::pair<const char*, QString>> buttons = {
        {"btnBefore", "Save &Older"}, {"btnAfter", "Save &Newer"}, {"btnDiff", "&View Diff."},
        {"btnOK", "&Close"}};
    for (const auto& [name, text] : buttons) {
        auto* b = v->findChild<QPushButton*>(name);
        EXPECT_EQ(b->text(), text) << name;
        EXPECT_TRUE(b->isEnabled()) << name;
    }
    // View Diff is the default button, so Return in the list runs it.
    EXPECT_TRUE(v->findChild<QPushButton*>("btnDiff")->isDefault());
    Select(*v, {});
    EXPECT_FALSE(Action(*v, "actViewDiff")->isEnabled());
}

TEST_F(HistoryViewer, ColumnWidthsGrowToTheWidestNameAndPathPlusTen)
{
    // The long name and long folder are made to pass the 100 and 380 pixel minimums; each case
    // checks that in turn.
    const std::string longName(30, 'n');
    const std::string longFolder = "/" + std::string(120, 'f') + "/";
    struct Case {
        const char* What;
        std::vector<std::string> Paths;
        bool NameGrows, PathGrows;
    };
    const std::vector<Case> cases = {
        {"no entries", {}, false, false},
        {"short texts", {"/a/b.c", "/x.h"}, false, false},
        {"a long name", {"/a/b.c", "/" + longName}, true, false},
        {"a long path", {longFolder + "b.c", "/x.h"}, false, true},
        {"both", {"/q/" + longName, longFolder + "b.c"}, true, true},
    };
    for (const Case& c : cases) {
        TpjHistory h;
        for (size_t i = 0; i < c.Paths.size(); ++i)
            h.AddRecord({static_cast<int32_t>(i), c.Paths[i], "Add   "});
        auto v = Open(&h);
        QTreeWidget* list = List(*v);
        const QFontMetrics m(list->font());
        // Columns start at 100 pixels for the name and 380 for the path, grow to the widest text,
        // and get 10 more.
        int name = 100, path = 380;
        for (const std::string& p : c.Paths) {
            name = std::max(name, m.horizontalAdvance(QString::fromStdString(platform::ExtractFileName(p))));
            path = std::max(path, m.horizontalAdvance(QString::fromStdString(p)));
        }
        // Guards the cases themselves: fails if the font makes a text fit differently from what
        // the case expects.
        EXPECT_EQ(name > 100, c.NameGrows) << c.What << ": the fixture does not fit the case";
        EXPECT_EQ(path > 380, c.PathGrows) << c.What << ": the fixture does not fit the case";
        EXPECT_EQ(list->columnWidth(0), name + 10) << c.What;
        EXPECT_EQ(list->columnWidth(2), path + 10) << c.What;
    }
}

TEST_F(HistoryViewer, SaveOlderOfAnAddOnlyCheckInWritesNothingAndSaveNewerWritesTheAddedFiles)
{
    // b.bin holds a zero byte, which the length argument of the string keeps.
    const auto ids = Add({{"a.c", "int a;\r\n"}, {"sub/b.bin", std::string("\x01\x02\x00\xff", 4)}});
    TpjHistory* h = CheckIn(ids);
    auto v = Open(h);
    Select(*v, {0, 1});

    // An add has no older version, so nothing is written and nothing is asked.
    Action(*v, "actBefore")->trigger();
    EXPECT_TRUE(FolderEntries(Out).empty());
    EXPECT_TRUE(Questions.empty());

    Action(*v, "actAfter")->trigger();
    // Files land in Out by file name alone: sub/b.bin becomes b.bin.
    EXPECT_EQ(FolderEntries(Out), (std::vector<std::string>{"a.c", "b.bin"}));
    EXPECT_EQ(ReadFile(Out + "a.c"), "int a;\r\n");
    EXPECT_EQ(ReadFile(Out + "b.bin"), std::string("\x01\x02\x00\xff", 4));
    EXPECT_TRUE(Errors.empty());
}

TEST_F(HistoryViewer, SaveOlderWritesTheVersionBeforeTheCheckInOfOnlyTheSelectedRows)
{
    const auto ids = Add({{"a.c", "one\ntwo\n"}, {"b.c", "bee\n"}});
    CheckIn(ids);
    EXPECT_TRUE(Project->CheckOut(ids));
    WriteFile(Work + "a.c", "one\n2\ntwo\n");
    WriteFile(Work + "b.c", "bee\nsting\n");
    TpjHistory* second = CheckIn(ids);
    auto v = Open(second);
    // Only row 1, b.c, is saved, with its content from before the second check-in.
    Select(*v, {1});
    Action(*v, "actBefore")->trigger();
    EXPECT_EQ(FolderEntries(Out), (std::vector<std::string>{"b.c"}));
    EXPECT_EQ(ReadFile(Out + "b.c"), "bee\n");
}

TEST_F(HistoryViewer, ReplaceQuestionAnsweredNoSkipsOnlyThatFile)
{
    const auto ids = Add({{"a.c", "new a\n"}, {"b.c", "new b\n"}, {"c.c", "new c\n"}});
    TpjHistory* h = CheckIn(ids);
    WriteFile(Out + "a.c", "old a\n");
    WriteFile(Out + "c.c", "old c\n");
    // a.c is asked about first and answered No, c.c second and answered Yes; b.c has no existing
    // target, so it is not asked about.
    Answers = {false, true};
    auto v = Open(h);
    Select(*v, {0, 1, 2});
    Action(*v, "actAfter")->trigger();

    // The two sentences of the question are split by \r.
    EXPECT_EQ(QuestionTexts(), (std::vector<std::string>{
                                   Out + "a.c already exists.\rDo you want to replace it?",
                                   Out + "c.c already exists.\rDo you want to replace it?"}));
    for (const TMessageRequest& r : Questions) {
        EXPECT_EQ(r.Caption, "warning");
        EXPECT_EQ(r.Icon, TMsgIcon::Question);
        EXPECT_EQ(r.Buttons, mbYes | mbNo);
        // Questions show Yes and No, with Yes as the default button.
        EXPECT_EQ(r.DefaultButton, mbYes);
    }
    EXPECT_EQ(ReadFile(Out + "a.c"), "old a\n");
    EXPECT_EQ(ReadFile(Out + "b.c"), "new b\n");
    EXPECT_EQ(ReadFile(Out + "c.c"), "new c\n");
    EXPECT_TRUE(Errors.empty());
}

TEST_F(HistoryViewer, EntriesWithTheSameFileNameSaveToOneTargetAndTheSecondAsks)
{
    // Both entries are named main.c, so the second overwrites the first after a question answered
    // Yes by the empty queue.
    const auto ids = Add({{"one/main.c", "first\n"}, {"two/main.c", "second\n"}});
    TpjHistory* h = CheckIn(ids);
    auto v = Open(h);
    Select(*v, {0, 1});
    Action(*v, "actAfter")->trigger();
    EXPECT_EQ(QuestionTexts(), (std::vector<std::string>{Out + "main.c already exists.\rDo you want to replace it?"}));
    EXPECT_EQ(ReadFile(Out + "main.c"), "second\n");
}

TEST_F(HistoryViewer, TheChosenFolderDecidesWhetherSavingHappens)
{
    const auto ids = Add({{"a.c", "a\n"}});
    TpjHistory* h = CheckIn(ids);
    struct Case {
        const char* What;
        std::string Folder;
        bool Written;
    };
    const std::vector<Case> cases = {
        {"cancelled", "", false},
        {"not an existing folder", Home + "missing", false},
        {"a file, not a folder", Work + "a.c", false},
        {"no trailing slash", Out.substr(0, Out.size() - 1), true},
    };
    for (const Case& c : cases) {
        fs::remove(Out + "a.c");
        auto v = Open(h);
        v->ChooseFolder = [&c] { return QString::fromStdString(c.Folder); };
        Select(*v, {0});
        Action(*v, "actAfter")->trigger();
        EXPECT_EQ(platform::FileExists(Out + "a.c"), c.Written) << c.What;
        // The working file is unaffected in every case.
        EXPECT_EQ(ReadFile(Work + "a.c"), "a\n") << c.What;
    }
    EXPECT_TRUE(Errors.empty());
}

TEST_F(HistoryViewer, SaveErrorsAreReportedAndStopTheActionAtThatRow)
{
    const auto ids = Add({{"a.c", "a\n"}, {"b.c", "b\n"}});
    TpjHistory* h = CheckIn(ids);

    // A target that cannot be written, answered Yes: reported, and b.c is not saved.
    WriteFile(Out + "a.c", "keep\n");
    // A read-only target makes the write fail after the Yes.
    platform::SetReadOnly(Out + "a.c", true);
    {
        auto v = Open(h);
        Select(*v, {0, 1});
        Action(*v, "actAfter")->trigger();
    }
    // One error only: the failure at a.c stops the action before b.c.
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].find(Out + "a.c"), std::string::npos) << Errors[0];
    EXPECT_EQ(ReadFile(Out + "a.c"), "keep\n");
    EXPECT_FALSE(platform::FileExists(Out + "b.c"));

    // A version that cannot be read: the stored copy is gone.
    platform::SetReadOnly(Out + "a.c", false);
    fs::remove(Out + "a.c");
    // With the stored copy removed, reading the version fails and the error names its path.
    const std::string stored = Project->StoredPath(ids[0]);
    platform::SetReadOnly(stored, false);
    fs::remove(stored);
    Errors.clear();
    {
        auto v = Open(h);
        Select(*v, {0, 1});
        Action(*v, "actAfter")->trigger();
    }
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].find(stored), std::string::npos) << Errors[0];
    EXPECT_TRUE(FolderEntries(Out).empty());
}

TEST_F(HistoryViewer, ViewDiffOfChangedTextFilesOpensOneBuiltInViewerPerRow)
{
    const auto ids = Add({{"main.c", "a\nb\nc\n"}, {"util.c", "x\ny\n"}});
    CheckIn(ids);
    EXPECT_TRUE(Project->CheckOut(ids));
    WriteFile(Work + "main.c", "a\nnew\nb\nc\n");
    WriteFile(Work + "util.c", "x\nY\n");
    TpjHistory* h = CheckIn(ids);
    auto v = Open(h);
    Select(*v, {0, 1});
    Action(*v, "actViewDiff")->trigger();

    const auto viewers = NewWindows<TFmViewDiff>(Before);
    ASSERT_EQ(viewers.size(), 2u);
    // The order of the windows is not fixed; the main.c diff has four rows (a, new, b, c), the
    // util.c diff two.
    const TFmViewDiff* first = viewers[0]->RowCount() == 4 ? viewers[0] : viewers[1];
    const TFmViewDiff* second = first == viewers[0] ? viewers[1] : viewers[0];
    EXPECT_EQ(first->RowCount(), 4);
    EXPECT_EQ(first->AddedCount(), 1);
    EXPECT_EQ(first->RightView()->RowText(1), "new");
    EXPECT_EQ(second->RowCount(), 2);
    EXPECT_EQ(second->ChangedCount(), 1);
    EXPECT_EQ(second->LeftView()->RowText(1), "y");
    EXPECT_EQ(second->RightView()->RowText(1), "Y");
    for (const TFmViewDiff* w : viewers) {
        EXPECT_EQ(w->LeftView()->FileNameBox()->text(), "[Before Change] ");
        EXPECT_EQ(w->RightView()->FileNameBox()->text(), "[After Change] ");
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->isModal());
    }
    EXPECT_TRUE(Errors.empty());

    // A double click on a row does the same for that row.
    Select(*v, {});
    QTreeWidget* list = List(*v);
    v->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(v.get()));
    const QRect r = list->visualItemRect(list->topLevelItem(1));
    // As a real double click arrives: press, release, double click, release.
    QWidget* vp = list->viewport();
    QTest::mouseClick(vp, Qt::LeftButton, {}, r.center());
    QMouseEvent dbl(QEvent::MouseButtonDblClick, r.center(), vp->mapToGlobal(r.center()), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &dbl);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, r.center());
    // Two earlier viewers plus one for row 1 alone.
    EXPECT_EQ(NewWindows<TFmViewDiff>(Before).size(), 3u);
    // Enter in the list presses the default button, View Diff.
    v->activateWindow();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(NewWindows<TFmViewDiff>(Before).size(), 4u);
}

// A version that exists on one side only is shown alone, read-only, in the file viewer.
TEST_F(HistoryViewer, ViewDiffShowsAnAddedOrDeletedFileAloneInTheFileViewer)
{
    const auto ids = Add({{"main.c", "int main;\nint x;\n"}});
    TpjHistory* added = CheckIn(ids);
    ASSERT_TRUE(Project->DeleteFile(ids[0]));
    TpjHistory* deleted = CheckIn(ids);
    // The second check-in records the deletion.
    ASSERT_EQ(deleted->Record(0).Action, "Delete");

    struct Case {
        const char* What;
        const TpjHistory* History;
        QString Name;
    };
    // The added file exists only as the newer version, the deleted one only as the older; the name
    // says which side it is.
    for (const Case& c : {Case{"added", added, "[newer] - main.c"}, Case{"deleted", deleted, "[older] - main.c"}}) {
        const QWidgetList before = QApplication::topLevelWidgets();
        auto v = Open(c.History);
        Select(*v, {0});
        Action(*v, "actViewDiff")->trigger();
        const auto views = NewWindows<TFmFileView>(before);
        ASSERT_EQ(views.size(), 1u) << c.What;
        TFmFileView* view = views[0];
        EXPECT_EQ(view->FileName(), c.Name) << c.What;
        EXPECT_TRUE(view->windowTitle().contains(c.Name)) << c.What;
        EXPECT_FALSE(view->Editable()) << c.What;
        EXPECT_TRUE(view->sysedt->isReadOnly()) << c.What;
        // The editor text has no final newline.
        EXPECT_EQ(view->sysedt->toPlainText(), "int main;\nint x;") << c.What;
        EXPECT_TRUE(view->isVisible()) << c.What;
        EXPECT_TRUE(NewWindows<TFmViewDiff>(before).empty()) << c.What;
    }
    EXPECT_TRUE(Errors.empty());
}

TEST_F(HistoryViewer, ViewDiffPassesOverBinaryVersions)
{
    const std::string bin1("\x01\x02\x03", 3), bin2("\x01\x09\x00\x07", 4);
    const auto ids = Add({{"logo.bmp", bin1}});
    CheckIn(ids);
    TpjHistory* h = Change(ids[0], bin2);
    // A binary change is recorded with an action starting "ChangeBackup".
    ASSERT_EQ(h->Record(0).Action.substr(0, 12), "ChangeBackup");
    auto v = Open(h);
    Select(*v, {0});
    Action(*v, "actViewDiff")->trigger();
    EXPECT_TRUE(OtherNewWindows(Before).empty());
    EXPECT_TRUE(Errors.empty());
    // No temporary copy is left behind either.
    EXPECT_TRUE(FolderEntries(Temp).empty());
}

TEST_F(HistoryViewer, ViewDiffReportsAVersionThatCannotBeRead)
{
    const auto ids = Add({{"main.c", "a\n"}});
    CheckIn(ids);
    TpjHistory* h = Change(ids[0], "b\n");
    // The stored copy is removed, so one side cannot be read.
    const std::string stored = Project->StoredPath(ids[0]);
    platform::SetReadOnly(stored, false);
    fs::remove(stored);
    auto v = Open(h);
    Select(*v, {0});
    Action(*v, "actViewDiff")->trigger();
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].find(stored), std::string::npos) << Errors[0];
    EXPECT_TRUE(OtherNewWindows(Before).empty());
}

// The external compare program, when General/BCDiffer is on: a script placed as BCDiffer.dll
// records its arguments and the two files it was given, then ends.
class HistoryViewerExternal : public HistoryViewer {
protected:
    void SetUp() override
    {
        HistoryViewer::SetUp();
        // Writes the settings file and loads the globals again, so the external compare setting is
        // on.
        WriteFile(Home + "Quarvel.ini", "[General]\r\nBCDiffer=1\r\n");
        InitAppGlobals(Home);
        ASSERT_TRUE(AppSettings().BCDiffer());
    }

    void PlaceFakeProgram()
    {
        // The script writes each argument on its own line, copies the fourth and fifth arguments
        // (the two files) and saves their modes, then renames record.tmp to record last, so once
        // record exists the other records are complete.
        const std::string script = Home + "BCDiffer.dll";
        WriteFile(script, "#!/bin/sh\n"
                          "rec=\"" + Home + "record\"\n"
                          "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$rec.tmp\"\n"
                          "cp \"$4\" \"$rec.older\"; cp \"$5\" \"$rec.newer\"\n"
                          "ls -l \"$4\" \"$5\" | cut -c1-10 > \"$rec.modes\"\n"
                          "mv \"$rec.tmp\" \"$rec\"\n");
        ::chmod(script.c_str(), 0755);
    }
};

TEST_F(HistoryViewerExternal, ComparesTemporaryCopiesThatAreRemovedWhenTheProgramEnds)
{
    PlaceFakeProgram();
    const auto ids = Add({{"main.c", "a\nb\n"}});
    CheckIn(ids);
    TpjHistory* h = Change(ids[0], "a\nB\n");
    const std::string stored = Project->StoredPath(ids[0]);
    auto v = Open(h);
    Select(*v, {0});
    Action(*v, "actViewDiff")->trigger();

    // The record file appears only after the script's last step.
    ASSERT_TRUE(WaitFor([&] { return platform::FileExists(Home + "record"); }));
    std::istringstream record(ReadFile(Home + "record"));
    std::vector<std::string> args;
    for (std::string line; std::getline(record, line);)
        args.push_back(line);
    ASSERT_EQ(args.size(), 5u);
    EXPECT_EQ(args[0], "/lro");
    EXPECT_EQ(args[1], "/title1=main.c [Before Change]");
    EXPECT_EQ(args[2], "/title2=main.c[After Change]");
    // Both files are in Temp: rfind at position 0 tests for the prefix.
    EXPECT_EQ(args[3].rfind(Temp, 0), 0u) << args[3];
    EXPECT_EQ(args[4].rfind(Temp, 0), 0u) << args[4];
    EXPECT_NE(args[3], args[4]);
    EXPECT_EQ(ReadFile(Home + "record.older"), "a\nb\n");
    EXPECT_EQ(ReadFile(Home + "record.newer"), "a\nB\n");
    // The copies handed over are read-only for their owner alone.
    EXPECT_EQ(ReadFile(Home + "record.modes"), "-r--------\n-r--------\n");

    // Once the program has ended, both copies go; the stored copy and the working file stay.
    EXPECT_TRUE(WaitFor([&] { return FolderEntries(Temp).empty(); }));
    EXPECT_EQ(ReadFile(stored), "a\nB\n");
    EXPECT_EQ(ReadFile(Work + "main.c"), "a\nB\n");
    EXPECT_TRUE(NewWindows<TFmViewDiff>(Before).empty());
    EXPECT_TRUE(Errors.empty());
}

TEST_F(HistoryViewerExternal, AMissingProgramShowsNothingAndLeavesNoTemporaryFiles)
{
    // No script is placed, so starting the compare program fails.
    const auto ids = Add({{"main.c", "a\n"}});
    CheckIn(ids);
    TpjHistory* h = Change(ids[0], "b\n");
    auto v = Open(h);
    Select(*v, {0});
    Action(*v, "actViewDiff")->trigger();
    EXPECT_TRUE(FolderEntries(Temp).empty());
    EXPECT_TRUE(OtherNewWindows(Before).empty());
    EXPECT_TRUE(Errors.empty());
    // The working file keeps its content.
    EXPECT_EQ(ReadFile(Work + "main.c"), "b\n");
}

TEST_F(HistoryViewer, ShowHistoryRunsTheDialogModallyUntilItIsClosed)
{
    const auto ids = Add({{"main.c", "a\n"}});
    CheckIn(ids, {"first"});
    QString seenTitle, seenRemark;
    bool wasModal = false;
    // Runs once ShowHistory's modal loop is under way; it reads the dialog and presses Close,
    // which lets ShowHistory return.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TFmHisView*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        wasModal = dialog->isModal();
        seenTitle = dialog->windowTitle();
        seenRemark = dialog->findChild<QPlainTextEdit*>("mmoRmk")->toPlainText();
        dialog->findChild<QPushButton*>("btnOK")->click();
    });
    TFmHisView::ShowHistory(nullptr, Project, 0);
    EXPECT_TRUE(wasModal);
    EXPECT_EQ(seenRemark, "first");
    EXPECT_TRUE(seenTitle.startsWith("View change history ("));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // An index that is not a check-in shows nothing.
    TFmHisView::ShowHistory(nullptr, Project, 1);
    TFmHisView::ShowHistory(nullptr, Project, -1);
    EXPECT_TRUE(OtherNewWindows(Before).empty());
}

// Records the windows that a modal window blocked.
class TBlockWatch : public QObject {
public:
    QList<QObject*> Blocked;
    // Returns false, so every event still reaches its target.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::WindowBlocked)
            Blocked << o;
        return false;
    }
};

TEST_F(HistoryViewer, ViewersOpenedFromTheModalDialogTakeInputAndOutliveIt)
{
    const auto ids = Add({{"main.c", "a\nb\n"}});
    CheckIn(ids);
    EXPECT_TRUE(Project->CheckOut(ids));
    WriteFile(Work + "main.c", "a\nB\n");
    // new.c is added and checked in with the changed main.c, giving one text diff and one added
    // file for the file viewer.
    const auto added = Add({{"new.c", "n\n"}});
    CheckIn({ids[0], added[0]});

    QWidget mainWindow;
    mainWindow.show();
    TBlockWatch watch;
    qApp->installEventFilter(&watch);
    QPointer<TFmHisView> dialog;
    // The hook runs the dialog's real exec; the queued call runs inside that loop, opens viewers
    // for both rows and presses Close.
    TModalRunner::SetHook([&](QDialog& d) {
        dialog = qobject_cast<TFmHisView*>(&d);
        QTimer::singleShot(0, &d, [&] {
            Select(*dialog, {0, 1});
            Action(*dialog, "actViewDiff")->trigger();
            dialog->findChild<QPushButton*>("btnOK")->click();
        });
        return d.exec();
    });
    TFmHisView::ShowHistory(&mainWindow, Project, 1);
    TModalRunner::SetHook(nullptr);
    qApp->removeEventFilter(&watch);

    const auto diffs = NewWindows<TFmViewDiff>(Before);
    const auto files = NewWindows<TFmFileView>(Before);
    ASSERT_EQ(diffs.size(), 1u);
    ASSERT_EQ(files.size(), 1u);
    // The modal dialog blocked the main window but not the viewers it opened.
    EXPECT_TRUE(watch.Blocked.contains(mainWindow.windowHandle()) || watch.Blocked.contains(&mainWindow));
    for (QWidget* w : std::initializer_list<QWidget*>{diffs[0], files[0]}) {
        EXPECT_FALSE(watch.Blocked.contains(w) || watch.Blocked.contains(w->windowHandle()));
        EXPECT_TRUE(w->isVisible());
    }
    // The closed dialog stays hidden while a viewer is open, and goes with the last one.
    ASSERT_FALSE(dialog.isNull());
    EXPECT_FALSE(dialog->isVisible());
    diffs[0]->close();
    // Runs pending deferred deletions, so a window deleted on close is gone before the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialog.isNull());
    EXPECT_TRUE(files[0]->isVisible());
    files[0]->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A second pass runs deletions posted during the first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(HistoryViewer, ComparesTheVersionOfTheCheckInWithTheWorkingFile)
{
    const std::vector<int32_t> ids = Add({{"a.txt", "one\ntwo\n"}, {"gone.txt", "bye\n"}});
    TpjHistory* first = CheckIn(ids);
    // Change adds a newer version, "one\n2\n", so the check-in's version can be told apart from
    // the latest.
    Change(ids[0], "one\n2\n");
    ASSERT_TRUE(Project->CheckOut({ids[0]}));
    WriteFile(Work + "a.txt", "edited\n");
    ASSERT_TRUE(Project->DeleteFile(ids[1]));
    // This check-in removes gone.txt from the project.
    TpjHistory* removal = CheckIn({ids[1]});

    // The first check-in's version of a.txt against the working file, not the latest version.
    auto v = Open(first);
    Select(*v, {0});
    ASSERT_TRUE(Action(*v, "actCompareWork")->isEnabled());
    Action(*v, "actCompareWork")->trigger();
    const auto viewers = NewWindows<TFmViewDiff>(Before);
    ASSERT_EQ(viewers.size(), 1u);
    const TFmViewDiff* viewer = viewers.front();
    // The lines of each side, filler rows left out.
    auto side = [](const TFrmView* view) {
        QStringList lines;
        for (int i = 0; i < view->RowCount(); ++i)
            if (view->Row(i).LineNo > 0)
                lines << view->RowText(i);
        return lines;
    };
    EXPECT_EQ(side(viewer->LeftView()), (QStringList{"one", "two"}));
    EXPECT_EQ(side(viewer->RightView()), (QStringList{"edited"}));
    EXPECT_TRUE(viewer->windowTitle().startsWith("a.txt: check-in 3, ")) << viewer->windowTitle().toStdString();
    EXPECT_TRUE(viewer->windowTitle().contains("<-> working file"));

    // A file that left the project has no working file: the user is told, nothing opens.
    auto gone = Open(removal);
    Select(*gone, {0});
    Action(*gone, "actCompareWork")->trigger();
    EXPECT_EQ(NewWindows<TFmViewDiff>(Before).size(), 1u);
    // The notice is not an error, so it is recorded with the questions.
    ASSERT_EQ(Questions.size(), 1u);
    EXPECT_TRUE(Questions[0].Text.startsWith("gone.txt is no longer a file of project [Demo]"));
}

TEST_F(HistoryViewer, RestoreMakesTheVersionTheWorkingContentAndTheNextCheckInRecordsIt)
{
    const std::string v1 = "alpha\r\nbeta\r\n";
    const std::string v2 = "alpha\r\nbeta two\r\ngamma";
    const struct {
        const char* What;
        bool CheckOutFirst; // the file is checked out and edited before the restore
        bool Yes;
        const char* Told;
    } cases[] = {
        {"checked in", false, true, "The file is checked out first."},
        {"checked out and edited", true, true, "The changes in the working file are lost."},
        {"declined", false, false, "The file is checked out first."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // &c - cases is the case index 0, 1 or 2, so each case uses its own file, r0.txt to
        // r2.txt.
        const std::string name = std::string("r") + std::to_string(&c - cases) + ".txt";
        const int32_t id = Add({{name, v1}})[0];
        TpjHistory* first = CheckIn({id});
        Change(id, v2);
        if (c.CheckOutFirst) {
            ASSERT_TRUE(Project->CheckOut({id}));
            WriteFile(Work + name, "scratch\n");
        }
        const std::string before = ReadFile(Work + name);
        Questions.clear();
        Answers = {c.Yes};
        auto v = Open(first);
        Select(*v, {0});
        Action(*v, "actRestore")->trigger();

        ASSERT_EQ(Questions.size(), 1u);
        EXPECT_EQ(Questions[0].Icon, TMsgIcon::Question);
        // No is the default button of the restore question.
        EXPECT_EQ(Questions[0].DefaultButton, int(mbNo));
        EXPECT_TRUE(Questions[0].Text.startsWith(QString::fromStdString("Restore " + name + " to its version of check-in 2, ")))
            << Questions[0].Text.toStdString();
        EXPECT_TRUE(Questions[0].Text.endsWith(c.Told)) << Questions[0].Text.toStdString();
        EXPECT_TRUE(Errors.empty());
        // Declined: the working file and its state are unchanged.
        if (!c.Yes) {
            EXPECT_EQ(ReadFile(Work + name), before);
            EXPECT_EQ(Project->FindFile(id)->State, fsIn);
            continue;
        }
        // After Yes the file is checked out and holds the first check-in's content.
        EXPECT_EQ(Project->FindFile(id)->State, fsOut);
        EXPECT_EQ(ReadFile(Work + name), v1);
        // Checked in, the restored text is the new version and the one it replaced stays.
        TpjHistory* again = CheckIn({id});
        bool isText = false;
        // GetVersion with false gives the check-in's own version, v1, and with true the one before
        // it, v2.
        EXPECT_EQ(Project->GetVersion(again, id, false, isText), std::optional<std::string>(v1));
        EXPECT_EQ(Project->GetVersion(again, id, true, isText), std::optional<std::string>(v2));
    }
}

TEST_F(HistoryViewer, AFileThatLeftTheProjectComesBackOnlyWhenTheUserAsksForIt)
{
    const int32_t id = Add({{"old.c", "int old;\n"}})[0];
    CheckIn({id});
    ASSERT_TRUE(Project->DeleteFile(id));
    TpjHistory* removal = CheckIn({id});
    platform::SetReadOnly(Work + "old.c", false);
    // The working file is removed, so a restore must write it again.
    fs::remove(Work + "old.c");

    // The first round answers No, the second Yes.
    for (const bool yes : {false, true}) {
        Questions.clear();
        Answers = {yes};
        auto v = Open(removal);
        Select(*v, {0});
        Action(*v, "actRestore")->trigger();
        ASSERT_EQ(Questions.size(), 1u);
        EXPECT_TRUE(Questions[0].Text.startsWith("old.c has left project [Demo]."));
        EXPECT_EQ(Questions[0].DefaultButton, int(mbNo));
        const TpjFile* back = Project->FindFileByPath(Work + "old.c");
        EXPECT_EQ(back != nullptr, yes);
        EXPECT_EQ(fs::exists(Work + "old.c"), yes);
        if (back) {
            // The file comes back as a new project file with the content it was checked in with.
            EXPECT_EQ(back->State, fsNew);
            EXPECT_EQ(ReadFile(Work + "old.c"), "int old;\n");
        }
    }
    EXPECT_TRUE(Errors.empty());
}

TEST_F(HistoryViewerExternal, ComparesACheckInWithTheWorkingFileThroughCopiesAndKeepsTheWorkingFile)
{
    PlaceFakeProgram();
    const auto ids = Add({{"main.c", "a\nb\n"}});
    TpjHistory* first = CheckIn(ids);
    ASSERT_TRUE(Project->CheckOut({ids[0]}));
    WriteFile(Work + "main.c", "a\nedited\n");
    auto v = Open(first);
    Select(*v, {0});
    Action(*v, "actCompareWork")->trigger();

    ASSERT_TRUE(WaitFor([&] { return platform::FileExists(Home + "record"); }));
    EXPECT_EQ(ReadFile(Home + "record.older"), "a\nb\n");
    EXPECT_EQ(ReadFile(Home + "record.newer"), "a\nedited\n");
    // The program was handed two temporary copies, which go when it ends; the working file
    // itself is never handed over to be removed.
    EXPECT_TRUE(WaitFor([&] { return FolderEntries(Temp).empty(); }));
    // After the temporary copies are gone, the working file keeps the edited content.
    EXPECT_EQ(ReadFile(Work + "main.c"), "a\nedited\n");
    EXPECT_TRUE(NewWindows<TFmViewDiff>(Before).empty());
    EXPECT_TRUE(Errors.empty());
}
