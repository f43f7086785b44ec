// The four lists of the main window filled from a repository built for each test: texts,
// icons, payloads, the check-in sort and the history filter.
#include "MainTestSupport.h"

#include "app/TSettings.h"
#include "platform/FileHelpers.h"
#include "platform/TDateTime.h"
#include "ui/main/TExStatusBar.h"
#include "ui/main/TListTexts.h"
#include "ui/main/TStateImageList.h"

#include <QComboBox>
#include <QHeaderView>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <unistd.h>

namespace {

using S = TStateImageList;

qint64 Key(int index)
{
    return S::Icon(index).cacheKey();
}

class MainFill : public MainTestBase {};

TEST_F(MainFill, ProjectListTextsIconsAndPayloads)
{
    // A folder left in the repository keeps its number from new projects, so the projects'
    // identifiers are not their positions.
    QDir().mkpath(QString::fromStdString(Prog() + "database/0"));
    NewProject("Alpha"); // no files: all checked in
    TProject* beta = NewProject("Beta");
    AddFiles(beta, {{"b1.c", "x\n"}}, "Beta\\"); // a New file: pending
    TProject* demo = NewProject("Demo");         // current, pending
    AddFiles(demo, {{"d1.c", "y\n"}}, "Demo\\");
    const TDateTime created = Repo().Projects(0)->CreateTime;
    const int32_t demoId = demo->Id;

    TFmMain& w = Start();
    QTreeWidget* lv = w.lvProj();
    ASSERT_EQ(lv->topLevelItemCount(), 3);
    EXPECT_EQ(Column(lv, 0), QStringList({" 1", " 2", " 3"}));
    EXPECT_EQ(Column(lv, 1), QStringList({"Alpha", "Beta", "Demo"}));
    EXPECT_EQ(lv->topLevelItem(0)->text(2), QString::fromStdString(platform::FormatDateTime(created)));
    EXPECT_EQ(Column(lv, 3), QStringList({"--- ---", "--- ---", "--- ---"}));
    EXPECT_EQ(Column(lv, 4), QStringList({"0", "1", "1"}));
    EXPECT_EQ(lv->topLevelItem(2)->text(5), QString::number(demoId));
    EXPECT_EQ(IconKey(lv->topLevelItem(0)), Key(S::ProjOther));
    EXPECT_EQ(IconKey(lv->topLevelItem(1)), Key(S::ProjOtherPending));
    EXPECT_EQ(IconKey(lv->topLevelItem(2)), Key(S::ProjCurrentPending));
    // A row holds its project's identifier.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(w.Projects().Projects(i)->Id, i);
        EXPECT_EQ(TFmMain::Payload(lv->topLevelItem(i)), w.Projects().Projects(i)->Id);
    }

    // Once everything of the current project is checked in, it shows the white gear with
    // the green hub, and its latest check-in time.
    TProject* current = w.Projects().Current();
    ASSERT_NE(current, nullptr);
    ASSERT_TRUE(current->CheckIn({current->Files(0)->Id}, {"first"}, false));
    w.FillProjList();
    EXPECT_EQ(IconKey(lv->topLevelItem(2)), Key(S::ProjCurrent));
    EXPECT_EQ(lv->topLevelItem(2)->text(3), QString::fromStdString(platform::FormatDateTime(current->LastCheckIn)));
}

TEST_F(MainFill, FolderTreeAndFileList)
{
    TProject* p = NewProject("Demo");
    p->Folders = {"Demo", "\tsrc", "\t\tdeep", "\tdoc", "\tlib"};
    Repo().SaveCatalogue();
    // A file that left the project again: the files' identifiers are not their positions.
    ASSERT_TRUE(p->DeleteFile(AddFiles(p, {{"dropped.c", "d\n"}}, "Demo\\")[0]));
    const auto top = AddFiles(p, {{"k1024.txt", std::string(1024, 'a')},
                                  {"k1025.txt", std::string(1025, 'b')},
                                  {"m1.bin", std::string(1048577, 'c')},
                                  {"gone.txt", "soon gone\n"}},
                              "Demo\\");
    const auto src = AddFiles(p, {{"main.c", "int main;\n"}}, "Demo\\src\\");
    AddFiles(p, {{"new.c", "new\n"}}, "Demo\\lib\\");
    ASSERT_TRUE(p->CheckIn({src[0]}, {"src in"}, false));
    ASSERT_TRUE(p->CheckIn({top[0]}, {"top in"}, false));
    TFmMain& w = Start();
    ASSERT_NE(w.Projects().Current(), nullptr);
    EXPECT_TRUE(Boxes.empty());
    // A working file that goes missing shows the zero time and size -1.
    ::unlink(WorkFile("gone.txt").c_str());
    w.FillFileList();

    // The tree: the top node expanded and selected, its folders below in order.
    QTreeWidget* tv = w.tvFiles();
    ASSERT_EQ(tv->topLevelItemCount(), 1);
    QTreeWidgetItem* topNode = tv->topLevelItem(0);
    EXPECT_EQ(topNode->text(0), "Demo");
    EXPECT_TRUE(topNode->isExpanded());
    EXPECT_EQ(tv->currentItem(), topNode);
    ASSERT_EQ(topNode->childCount(), 3);
    EXPECT_EQ(topNode->child(0)->child(0)->text(0), "deep");
    EXPECT_EQ(topNode->icon(0).cacheKey(), S::NodeIcon(true).cacheKey());
    EXPECT_EQ(topNode->child(0)->icon(0).cacheKey(), S::NodeIcon(false).cacheKey());
    EXPECT_EQ(w.GetNodePath(topNode->child(0)->child(0)), "Demo\\src\\deep\\");
    EXPECT_EQ(w.GetNodePath(nullptr), "");

    // The file list of the top node: folder rows first, then its files.
    QTreeWidget* lv = w.lvFiles();
    ASSERT_EQ(lv->topLevelItemCount(), 7);
    EXPECT_EQ(Column(lv, 0), QStringList({"src", "doc", "lib", "k1024.txt", "k1025.txt", "m1.bin", "gone.txt"}));
    EXPECT_EQ(Column(lv, 1).mid(0, 3), QStringList({"Demo\\src\\", "Demo\\doc\\", "Demo\\lib\\"}));
    EXPECT_EQ(Column(lv, 3), QStringList({"10 B", "0 B", "0 B", "1024 B", "1.0 K", "1.0 M", "-1 B"}));
    // src holds a stored copy: its newest time; doc holds nothing; lib holds a file never
    // checked in (its stored copy's time, size 0 until a check-in records one).
    EXPECT_NE(lv->topLevelItem(0)->text(2), "--- ---");
    EXPECT_EQ(lv->topLevelItem(1)->text(2), "--- ---");
    EXPECT_EQ(IconKey(lv->topLevelItem(0)), Key(S::FolderRow));
    EXPECT_EQ(IconKey(lv->topLevelItem(1)), Key(S::FolderRow));
    EXPECT_EQ(IconKey(lv->topLevelItem(2)), Key(S::FolderRowPending));
    EXPECT_EQ(IconKey(lv->topLevelItem(3)), Key(S::FileIn));
    EXPECT_EQ(IconKey(lv->topLevelItem(4)), Key(S::FileNew));
    EXPECT_EQ(lv->topLevelItem(3)->text(2),
              QString::fromStdString(platform::FormatDateTime(platform::FileTimeOf(WorkFile("k1024.txt")))));
    EXPECT_EQ(lv->topLevelItem(6)->text(2), QString::fromStdString(platform::FormatDateTime(0)));
    EXPECT_EQ(lv->topLevelItem(6)->text(1), QString::fromStdString(WorkFile("gone.txt")));
    // A file row's name and path show the whole path as their tool tip; sizes align right.
    EXPECT_EQ(lv->topLevelItem(4)->toolTip(0), QString::fromStdString(WorkFile("k1025.txt")));
    EXPECT_EQ(lv->topLevelItem(4)->toolTip(1), QString::fromStdString(WorkFile("k1025.txt")));
    EXPECT_EQ(lv->topLevelItem(4)->textAlignment(3), static_cast<int>(Qt::AlignRight | Qt::AlignVCenter));
    // Folder rows hold -1, file rows their file's identifier.
    EXPECT_EQ(TFmMain::Payload(lv->topLevelItem(0)), -1);
    EXPECT_EQ(TFmMain::Payload(lv->topLevelItem(3)), top[0]);
    EXPECT_EQ(TFmMain::Payload(lv->topLevelItem(6)), top[3]);
    EXPECT_NE(top[3], 3);

    // Choosing a folder node lists that folder.
    tv->setCurrentItem(topNode->child(0));
    EXPECT_EQ(Column(lv, 0), QStringList({"deep", "main.c"}));
    EXPECT_EQ(TFmMain::Payload(lv->topLevelItem(1)), src[0]);
    EXPECT_EQ(IconKey(lv->topLevelItem(1)), Key(S::FileIn));
    // Refresh on the File List page lists the top node again; the tree keeps its selection.
    w.SetActivePage(TFmMain::PageFiles);
    w.Actions().actRefresh->trigger();
    EXPECT_EQ(lv->topLevelItemCount(), 7);
    EXPECT_EQ(tv->currentItem(), topNode->child(0));
}

// A long file list shows its rows at once and fills each row's time and size from its own
// file while the program is idle, also when it is filled again before it was done.
TEST_F(MainFill, ALongFileListFillsTimesAndSizesWhileIdle)
{
    TProject* p = NewProject("Big");
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i <= TFmMain::LazyFileRows; ++i)
        files.push_back({"f" + std::to_string(i) + ".c", std::string(static_cast<size_t>(1 + i % 97), 'x')});
    AddFiles(p, files, "Big\\");
    TFmMain& w = Start();
    w.show();
    QTreeWidget* lv = w.lvFiles();
    ASSERT_EQ(lv->topLevelItemCount(), static_cast<int>(files.size()));
    w.FillFileList(); // again, while rows of the first fill may still wait
    ASSERT_TRUE(WaitFor([&] { return !lv->topLevelItem(lv->topLevelItemCount() - 1)->text(3).isEmpty(); }));
    ASSERT_TRUE(WaitFor([&] { return !Column(lv, 3).contains(QString()); }));
    for (int i = 0; i < lv->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lv->topLevelItem(i);
        const std::string path = row->text(1).toStdString();
        EXPECT_EQ(row->text(3), TListTexts::SizeText(platform::FileSizeOf(path))) << path;
        EXPECT_EQ(row->text(2), TListTexts::DateText(platform::FileTimeOf(path))) << path;
    }

    // Sorted by size while rows still wait: every row gets its size first, and the sizes
    // (1 to 97 bytes) come in order.
    w.FillFileList();
    emit lv->header()->sectionClicked(3);
    ASSERT_EQ(lv->topLevelItemCount(), static_cast<int>(files.size()));
    for (int i = 1; i < lv->topLevelItemCount(); ++i)
        ASSERT_LE(platform::FileSizeOf(lv->topLevelItem(i - 1)->text(1).toStdString()),
                  platform::FileSizeOf(lv->topLevelItem(i)->text(1).toStdString()))
            << i;
    EXPECT_EQ(lv->topLevelItem(0)->text(3), "1 B");
    EXPECT_EQ(lv->topLevelItem(lv->topLevelItemCount() - 1)->text(3), "97 B");
}

TEST_F(MainFill, SizeTexts)
{
    const struct { int64_t Size; const char* Text; } cases[] = {
        {-1, "-1 B"}, {0, "0 B"}, {1024, "1024 B"}, {1025, "1.0 K"}, {1536, "1.5 K"},
        {1048576, "1024.0 K"}, {1048577, "1.0 M"}, {5 * 1048576 + 524288, "5.5 M"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TListTexts::SizeText(c.Size), QString::fromLatin1(c.Text)) << c.Size;
}

// A project with a file in every state that the check-in list shows.
class CheckInList : public MainTestBase {
protected:
    void SetUp() override
    {
        MainTestBase::SetUp();
        TProject* p = NewProject("Demo");
        // A file that left the project again: identifiers and positions differ.
        EXPECT_TRUE(p->DeleteFile(AddFiles(p, {{"dropped.c", "d\n"}}, "Demo\\")[0]));
        ids = AddFiles(p, {{"same.c", "same\n"}, {"Edited.c", "old\n"}, {"gone.h", "x\n"},
                           {"added.c", "new\n"}, {"quiet.c", "in\n"}},
                       "Demo\\");
        EXPECT_TRUE(p->CheckIn({ids[0], ids[1], ids[2], ids[4]}, {"base"}, false));
        EXPECT_TRUE(p->CheckOut({ids[0], ids[1]}));
        WriteFile(WorkFile("Edited.c"), "new text\n");
        EXPECT_TRUE(p->DeleteFile(ids[2]));
    }
    std::vector<int32_t> ids;
};

TEST_F(CheckInList, RowsAndTheDefaultSort)
{
    TFmMain& w = Start();
    QTreeWidget* lv = w.lvCheckIn();
    // Sorted by "Change", descending: the edited file first.
    EXPECT_EQ(w.SortColumn(), 2);
    EXPECT_TRUE(w.SortDescending());
    ASSERT_EQ(lv->topLevelItemCount(), 4);
    EXPECT_EQ(lv->topLevelItem(0)->text(0), "Edited.c");
    EXPECT_EQ(lv->topLevelItem(0)->text(1), "Out");
    EXPECT_EQ(lv->topLevelItem(0)->text(2), "Edit");
    EXPECT_EQ(lv->topLevelItem(0)->text(4), QString::fromStdString(WorkFile("Edited.c")));
    EXPECT_EQ(IconKey(lv->topLevelItem(0)), Key(S::FileOut));
    QMap<QString, QString> change, state;
    QMap<QString, int> payload;
    for (int i = 0; i < lv->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* r = lv->topLevelItem(i);
        change[r->text(0)] = r->text(2);
        state[r->text(0)] = r->text(1);
        payload[r->text(0)] = TFmMain::Payload(r);
    }
    EXPECT_EQ(change["same.c"], "");
    EXPECT_EQ(state["gone.h"], "Delete");
    EXPECT_EQ(change["gone.h"], "");
    EXPECT_EQ(state["added.c"], "New");
    EXPECT_FALSE(state.contains("quiet.c"));
    EXPECT_EQ(payload["added.c"], ids[3]);
    EXPECT_NE(ids[3], 3);
    EXPECT_EQ(lv->topLevelItem(0)->text(3),
              QString::fromStdString(platform::FormatDateTime(platform::FileTimeOf(WorkFile("Edited.c")))));

    // The identical checked-out file shows "Edit" after its first edit.
    WriteFile(WorkFile("same.c"), "changed\n");
    w.FillCheckInList();
    EXPECT_EQ(Column(lv, 2).count("Edit"), 2);
}

// The start fills the lists in view first: the check-in list, on a page out of view, is
// filled when the program first waits for input, or at once when it is read before that.
// What shows its number of rows counts them meanwhile.
TEST_F(CheckInList, FilledWhenTheProgramFirstWaitsOrWhenRead)
{
    for (const bool waits : {true, false}) {
        TFmMain& w = Start();
        const QTreeWidget* list = w.findChild<QTreeWidget*>(QStringLiteral("lvCheckIn"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->topLevelItemCount(), 0) << waits;
        w.UpdateActions();
        EXPECT_TRUE(w.Actions().actCheckInAll->isEnabled()) << waits;
        EXPECT_EQ(w.ExStatMain()->PanelText(2), "Checked out: 4") << waits;
        if (waits) {
            QEventLoop loop;
            QTimer::singleShot(50, &loop, &QEventLoop::quit);
            loop.exec();
            EXPECT_EQ(list->topLevelItemCount(), 4);
        } else {
            EXPECT_EQ(w.lvCheckIn()->topLevelItemCount(), 4);
        }
        EXPECT_EQ(Column(list, 0), QStringList({"Edited.c", "same.c", "gone.h", "added.c"})) << waits;
        Stop();
    }
}

TEST_F(CheckInList, HeaderClicksSortByText)
{
    TFmMain& w = Start();
    QTreeWidget* lv = w.lvCheckIn();
    // Another column: sorted by it, the direction stays descending.
    w.lvCheckInColumnClick(1);
    EXPECT_EQ(w.SortColumn(), 1);
    EXPECT_TRUE(w.SortDescending());
    EXPECT_EQ(Column(lv, 1), QStringList({"Out", "Out", "New", "Delete"}));
    // The same column again: ascending.
    w.lvCheckInColumnClick(1);
    EXPECT_FALSE(w.SortDescending());
    EXPECT_EQ(Column(lv, 1), QStringList({"Delete", "New", "Out", "Out"}));
    // File names compare without regard to case.
    w.lvCheckInColumnClick(0);
    EXPECT_EQ(Column(lv, 0), QStringList({"added.c", "Edited.c", "gone.h", "same.c"}));
    // A refill keeps the chosen order, and a sort the selected rows.
    lv->topLevelItem(2)->setSelected(true);
    w.FillCheckInList();
    EXPECT_EQ(Column(lv, 0), QStringList({"added.c", "Edited.c", "gone.h", "same.c"}));
    EXPECT_TRUE(lv->topLevelItem(2)->isSelected());
    w.lvCheckInColumnClick(0);
    EXPECT_EQ(lv->selectedItems().size(), 1);
    EXPECT_EQ(lv->selectedItems().value(0)->text(0), "gone.h");
    w.lvCheckInColumnClick(0);
    // A real click on the header does the same as the handler.
    w.show();
    QHeaderView* header = lv->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(0) + 5, 5));
    EXPECT_TRUE(w.SortDescending());
    EXPECT_EQ(Column(lv, 0), QStringList({"same.c", "gone.h", "Edited.c", "added.c"}));
}

class HistoryList : public MainTestBase {
protected:
    void SetUp() override
    {
        MainTestBase::SetUp();
        TProject* p = NewProject("Demo");
        ids = AddFiles(p, {{"a.c", "a\n"}, {"b.c", "b\n"}}, "Demo\\");
        EXPECT_TRUE(p->CheckIn({ids[0], ids[1]}, {"first line", "second line"}, false)); // 0: a, b
        EXPECT_TRUE(p->CheckOut({ids[0]}));
        WriteFile(WorkFile("a.c"), "a2\n");
        EXPECT_TRUE(p->CheckIn({ids[0]}, {"  only a\r\n", ""}, false)); // 1: a
        EXPECT_TRUE(p->CheckOut({ids[1]}));
        WriteFile(WorkFile("b.c"), "b2\n");
        EXPECT_TRUE(p->CheckIn({ids[1]}, {"only b"}, false)); // 2: b
        EXPECT_TRUE(p->CheckOut({ids[0]}));
        WriteFile(WorkFile("a.c"), "a3\n");
        EXPECT_TRUE(p->CheckIn({ids[0]}, {"a again"}, false)); // 3: a
    }
    std::vector<int32_t> ids;
};

TEST_F(HistoryList, NewestOnTopWithIconsAndJoinedComments)
{
    TFmMain& w = Start();
    QTreeWidget* lv = w.lvHis();
    ASSERT_EQ(lv->topLevelItemCount(), 4);
    EXPECT_EQ(Column(lv, 0), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(Column(lv, 2), QStringList({"a again", "only b", "only a", "first line second line"}));
    EXPECT_EQ(IconKey(lv->topLevelItem(0)), Key(S::HisLast));
    EXPECT_EQ(IconKey(lv->topLevelItem(1)), Key(S::HisRightStep)); // two shown before it
    EXPECT_EQ(IconKey(lv->topLevelItem(2)), Key(S::HisLeftStep));  // one shown before it
    EXPECT_EQ(IconKey(lv->topLevelItem(3)), Key(S::HisFirst));
    EXPECT_EQ(TFmMain::Payload(lv->topLevelItem(0)), 3);
    const TProject* p = w.Projects().Current();
    EXPECT_EQ(lv->topLevelItem(3)->text(1), QString::fromStdString(platform::FormatDateTime(p->Histories(0)->Date)));
    EXPECT_EQ(w.cbbHisFilter()->currentText(), "*.*");
}

TEST_F(HistoryList, FilterByFiles)
{
    TFmMain& w = Start();
    QTreeWidget* lv = w.lvHis();
    QComboBox* cbb = w.cbbHisFilter();
    const QString a = QString::fromStdString(WorkFile("a.c"));
    const QString b = QString::fromStdString(WorkFile("b.c"));

    // The path in other letter case names another file, which has no check-ins.
    w.FillHisList({a.toUpper()});
    EXPECT_EQ(Column(lv, 2), QStringList());
    w.FillHisList({a});
    EXPECT_EQ(cbb->currentText(), "\"" + a + "\"");
    EXPECT_EQ(Column(lv, 2), QStringList({"a again", "only a", "first line second line"}));
    // The first shown row (oldest) keeps its stamp; the rule counts shown rows only.
    EXPECT_EQ(IconKey(lv->topLevelItem(1)), Key(S::HisLeftStep));

    // Two paths: quotes around each, nothing between; the same filter is added once.
    w.FillHisList({a, b});
    const QString both = "\"" + a + "\"\"" + b + "\"";
    EXPECT_EQ(cbb->currentText(), both);
    EXPECT_EQ(lv->topLevelItemCount(), 4);
    const int items = cbb->count();
    w.FillHisList({a, b});
    EXPECT_EQ(cbb->count(), items);

    // A path that is no file of the project matches nothing.
    w.FillHisList({QString::fromStdString(WorkFile("nothing.c"))});
    EXPECT_EQ(lv->topLevelItemCount(), 0);

    // Choosing an item of the combo re-applies it and shows the History List page.
    w.SetActivePage(TFmMain::PageProj);
    cbb->setCurrentIndex(cbb->findText(both));
    w.cbbHisFilterChange();
    EXPECT_EQ(lv->topLevelItemCount(), 4);
    EXPECT_EQ(w.ActivePage(), TFmMain::PageHis);
    cbb->setCurrentIndex(cbb->findText("*.*"));
    w.cbbHisFilterChange();
    EXPECT_EQ(lv->topLevelItemCount(), 4);

    // Typed characters never reach the combo.
    const int before = cbb->currentIndex();
    QTest::keyClicks(cbb, "x\"");
    EXPECT_EQ(cbb->currentIndex(), before);
}

TEST_F(HistoryList, FilterTextRoundTrip)
{
    const QStringList paths = {"/w/a b.c", "/w/c.c"};
    EXPECT_EQ(TListTexts::FilterText(paths), "\"/w/a b.c\"\"/w/c.c\"");
    EXPECT_EQ(TListTexts::FilterPaths(TListTexts::FilterText(paths)), paths);
    EXPECT_EQ(TListTexts::FilterText({}), "*.*");
    EXPECT_TRUE(TListTexts::FilterPaths("*.*").isEmpty());
}

TEST_F(MainFill, SingleCheckInShowsTheStamp)
{
    TProject* p = NewProject("Demo");
    const auto ids = AddFiles(p, {{"a.c", "a\n"}}, "Demo\\");
    ASSERT_TRUE(p->CheckIn(ids, {"one"}, false));
    TFmMain& w = Start();
    ASSERT_EQ(w.lvHis()->topLevelItemCount(), 1);
    EXPECT_EQ(IconKey(w.lvHis()->topLevelItem(0)), Key(S::HisFirst));
}

TEST_F(MainFill, RemarkJoining)
{
    const struct { std::vector<std::string> Lines; const char* Text; } cases[] = {
        {{"one", "two"}, "one two"},
        {{"  lead", "trail  "}, "lead trail"},
        {{"a\rb", "c\nd"}, "a b c d"},
        {{"", "x", ""}, "x"},
        {{"\x01tab\t"}, "tab"},
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TListTexts::JoinRemark(c.Lines), QString::fromLatin1(c.Text));
}

} // namespace
