/*
 * Drives the diff viewer's entry points (two line lists, an existing TDiffClass, and text or
 * streams) and checks the rows the window ends up holding. Each call opens a TFmViewDiff whose
 * comparison runs on a worker thread, so every test waits with WaitCompared before it reads rows,
 * counts, title or name boxes. RowsOf and SideText read the window's TDiffDocument back into plain
 * values that gtest can compare. Windows a test leaves open are deleted in TearDown, and each test
 * gets its own program folder from ProgramFolder.
 */
#include "ui/diffview/ShowDiff.h"

#include "diff/TDiffClass.h"
#include "ui/diffview/TExListBox.h"
#include "ui/diffview/TFmViewDiff.h"
#include "ui/diffview/TFrmView.h"

#include "DiffViewTestKit.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <random>
#include <sstream>

using namespace dvtest;

namespace {

// One aligned row as the viewer holds it: left (text, line, kind), right (text, line, kind).
struct ShownRow {
    std::string LeftText;
    int LeftLine;
    // Kinds are TDiffDocument::sk values; on a filler side the line number is 0 and the text is
    // empty, as the FillCases table expects.
    int LeftKind;
    std::string RightText;
    int RightLine;
    int RightKind;
    bool operator==(const ShownRow&) const = default;
};

// Lets gtest print each row in a failure message when two row vectors differ.
std::ostream& operator<<(std::ostream& os, const ShownRow& r)
{
    return os << "{" << r.LeftText << "," << r.LeftLine << "," << r.LeftKind << " | " << r.RightText << ","
              << r.RightLine << "," << r.RightKind << "}";
}

// Side 0 is the left (before) column and side 1 the right (after) one; each document row becomes
// one ShownRow holding both sides.
std::vector<ShownRow> RowsOf(const TFmViewDiff& w)
{
    std::vector<ShownRow> rows;
    const TDiffDocument& d = w.Document();
    for (int i = 0; i < d.RowCount(); ++i)
        rows.push_back({std::string(d.RowLine(0, i)), d.LineNo(0, i), d.SideKind(0, i), std::string(d.RowLine(1, i)),
                        d.LineNo(1, i), d.SideKind(1, i)});
    return rows;
}

// The lines a side shows, fillers skipped.
std::vector<std::string> SideText(const TFrmView* v)
{
    std::vector<std::string> out;
    // A filler row has line number 0, so testing LineNo > 0 keeps only the side's own lines, in
    // the order they are shown.
    for (int i = 0; i < v->RowCount(); ++i)
        if (v->LineNo(i) > 0)
            out.emplace_back(v->Document()->RowLine(v->Side(), i));
    return out;
}

class ShowDiff : public ProgramFolder {
protected:
    void TearDown() override
    {
        // Windows are gathered first and deleted afterwards, so the top-level list is not walked
        // while windows are being destroyed; a window already gone reads as null through QPointer,
        // and deleting null does nothing.
        std::vector<QPointer<TFmViewDiff>> open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* v = qobject_cast<TFmViewDiff*>(w))
                open.emplace_back(v);
        for (const QPointer<TFmViewDiff>& v : open)
            delete v.data();
    }
};

TEST_F(ShowDiff, FillCases)
{
    using V = std::vector<std::string>;
    // Short names for the side kinds, so each expected row fits on one line of the table.
    const int S = TDiffDocument::skSame, O = TDiffDocument::skOwn, F = TDiffDocument::skFiller,
              C = TDiffDocument::skChanged;
    struct Case {
        const char* Name;
        V Before, After;
        std::vector<ShownRow> Rows;
        int Deleted, Added, Changed;
    } cases[] = {
        {"equal", V{"a", "b"}, V{"a", "b"}, {{"a", 1, S, "a", 1, S}, {"b", 2, S, "b", 2, S}}, 0, 0, 0},
        {"one added",
         V{"a", "b", "c"},
         V{"a", "x", "b", "c"},
         {{"a", 1, S, "a", 1, S}, {"", 0, F, "x", 2, O}, {"b", 2, S, "b", 3, S}, {"c", 3, S, "c", 4, S}},
         0, 1, 0},
        {"one changed", V{"a", "b"}, V{"a", "B"}, {{"a", 1, S, "a", 1, S}, {"b", 2, C, "B", 2, C}}, 0, 0, 1},
        {"one deleted",
         V{"a", "b", "c"},
         V{"a", "c"},
         {{"a", 1, S, "a", 1, S}, {"b", 2, O, "", 0, F}, {"c", 3, S, "c", 2, S}},
         1, 0, 0},
        {"before empty", V{}, V{"x", "y"}, {{"", 0, F, "x", 1, O}, {"", 0, F, "y", 2, O}}, 0, 2, 0},
        {"after empty", V{"x", "y"}, V{}, {{"x", 1, O, "", 0, F}, {"y", 2, O, "", 0, F}}, 2, 0, 0},
        {"both empty", V{}, V{}, {}, 0, 0, 0},
        {"changed and added",
         V{"a", "b", "z"},
         V{"A", "B", "C", "z"},
         {{"a", 1, C, "A", 1, C}, {"b", 2, C, "B", 2, C}, {"", 0, F, "C", 3, O}, {"z", 3, S, "z", 4, S}},
         0, 1, 2},
    };
    for (const Case& c : cases) {
        QPointer<TFmViewDiff> w = ShowDiffLists(c.Before, c.After, "old.c", "/work/new.c", false);
        ASSERT_TRUE(WaitCompared(w.data())) << c.Name;
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(RowsOf(*w), c.Rows) << c.Name;
        EXPECT_EQ(w->DeletedCount(), c.Deleted) << c.Name;
        EXPECT_EQ(w->AddedCount(), c.Added) << c.Name;
        EXPECT_EQ(w->ChangedCount(), c.Changed) << c.Name;
        // Only a comparison with rows counts as identical: "both empty" has no rows and so expects
        // the counts form of the title, with three zeros.
        const bool identical = !c.Rows.empty() && c.Deleted + c.Added + c.Changed == 0;
        EXPECT_EQ(w->windowTitle(), identical ? QString("View Diff. - The files are identical.")
                                              : QString("View Diff. - Deleted line: %1, Added line: %2, Changed line: %3")
                                                    .arg(c.Deleted)
                                                    .arg(c.Added)
                                                    .arg(c.Changed))
            << c.Name;
        // Although "old.c" is passed as the before name, the left box is expected to hold only its
        // label, while the right box shows the after path as given.
        EXPECT_EQ(w->LeftView()->FileNameBox()->text(), "[Before Change] ");
        EXPECT_EQ(w->RightView()->FileNameBox()->text(), "[After Change] /work/new.c");
        // The first row is current when there are rows.
        EXPECT_EQ(w->CurrentRow(), c.Rows.empty() ? -1 : 0) << c.Name;
        EXPECT_EQ(w->LeftView()->List()->ItemIndex(), c.Rows.empty() ? -1 : 0) << c.Name;
        delete w;
    }
}

TEST_F(ShowDiff, RowsAgreeWithTheDifferenceReport)
{
    // Random pairs over a small alphabet (lines repeat), and the empty sides.
    std::mt19937 rng(12345);
    std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> pairs = {
        {{}, {"p", "q", "r"}}, {{"p", "q", "r"}, {}}, {{"a"}, {"a"}}};
    for (int k = 0; k < 40; ++k) {
        std::vector<std::string> a, b;
        // Each side gets 0 to 11 one-letter lines from a to d, so lines repeat and the matching
        // has several choices; the fixed seed gives the same pairs on every run.
        const int n1 = static_cast<int>(rng() % 12), n2 = static_cast<int>(rng() % 12);
        for (int i = 0; i < n1; ++i)
            a.push_back(std::string(1, static_cast<char>('a' + rng() % 4)));
        for (int i = 0; i < n2; ++i)
            b.push_back(std::string(1, static_cast<char>('a' + rng() % 4)));
        pairs.emplace_back(a, b);
    }
    for (const auto& [a, b] : pairs) {
        TDiffClass dc(a, b);
        const std::vector<std::string> report = dc.BuildReport();
        int adds = 0, dels = 0, mdfs = 0;
        // rfind from position 0 matches only at the start, so each report line is counted by its
        // Add, Del or Mdf prefix; the viewer's three counts must equal these.
        for (const std::string& line : report) {
            adds += line.rfind("Add,", 0) == 0;
            dels += line.rfind("Del,", 0) == 0;
            mdfs += line.rfind("Mdf,", 0) == 0;
        }
        QPointer<TFmViewDiff> w = ShowDiffLists(a, b, "", "", false);
        ASSERT_TRUE(WaitCompared(w.data()));
        EXPECT_EQ(w->AddedCount(), adds);
        EXPECT_EQ(w->DeletedCount(), dels);
        EXPECT_EQ(w->ChangedCount(), mdfs);
        // Each side shows its whole text in order, and every same row pairs equal lines.
        EXPECT_EQ(SideText(w->LeftView()), a);
        EXPECT_EQ(SideText(w->RightView()), b);
        for (const ShownRow& r : RowsOf(*w))
            if (r.LeftKind == TDiffDocument::skSame) {
                EXPECT_EQ(r.LeftText, r.RightText);
            }
        delete w;
    }
}

TEST_F(ShowDiff, InViewerRunsTheComparisonOfItsLists)
{
    // "b" to "B" is one changed row and "c" is one added row, which gives the counts checked
    // below; this window is left for TearDown to delete.
    TDiffClass dc(Lines({"a", "b"}), Lines({"a", "B", "c"}));
    QPointer<TFmViewDiff> w = ShowInViewer(dc, "main.c", false);
    ASSERT_TRUE(WaitCompared(w.data()));
    EXPECT_EQ(w->RightView()->FileNameBox()->text(), "[After Change] main.c");
    EXPECT_EQ(w->ChangedCount(), 1);
    EXPECT_EQ(w->AddedCount(), 1);
}

TEST_F(ShowDiff, StreamsAreSplitIntoLinesAndTitledWithoutPaths)
{
    // The left text has CRLF endings and the right has no final newline; the expected sides show
    // the CR dropped and "three" still taken as a line.
    QPointer<TFmViewDiff> w = ShowDiffStreams(std::string_view("one\r\ntwo\r\n"), std::string_view("one\nTWO\nthree"), "", "");
    ASSERT_TRUE(WaitCompared(w.data()));
    EXPECT_EQ(w->RightView()->FileNameBox()->text(), "[After Change] ");
    EXPECT_EQ(SideText(w->LeftView()), Lines({"one", "two"}));
    EXPECT_EQ(SideText(w->RightView()), Lines({"one", "TWO", "three"}));
    delete w;

    // Streams are read from their beginning, wherever they stand.
    std::istringstream s1("a\nb\n"), s2("a\nc\n");
    // s1 is read past its first line and s2 is moved to its end before the call, yet both sides
    // are expected whole.
    std::string skip;
    std::getline(s1, skip);
    s2.seekg(0, std::ios::end);
    w = ShowDiffStreams(s1, s2, "older", "newer.c");
    ASSERT_TRUE(WaitCompared(w.data()));
    EXPECT_EQ(SideText(w->LeftView()), Lines({"a", "b"}));
    EXPECT_EQ(SideText(w->RightView()), Lines({"a", "c"}));
    EXPECT_EQ(w->RightView()->FileNameBox()->text(), "[After Change] newer.c");
}

TEST_F(ShowDiff, ModalViewerReturnsOnceClosed)
{
    bool sawModal = false;
    // The modal call does not return until its window closes, so this zero-delay timer runs while
    // it waits: it finds the shown viewer, waits for its comparison, records whether it is
    // application-modal with one changed line, and closes it.
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* v = qobject_cast<TFmViewDiff*>(top); v && v->isVisible() && WaitCompared(v)) {
                sawModal = v->windowModality() == Qt::ApplicationModal && v->ChangedCount() == 1;
                v->close();
            }
    });
    TFmViewDiff* w = ShowDiffLists(Lines({"a"}), Lines({"b"}), "", "x", true);
    // A modal call gives back no window pointer.
    EXPECT_EQ(w, nullptr);
    EXPECT_TRUE(sawModal);
    // Posted deferred deletions are run before the check, so a viewer that scheduled its own
    // deletion when closed no longer shows among the top-level widgets.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TFmViewDiff*>(top), nullptr) << "the window freed itself";
}

} // namespace
