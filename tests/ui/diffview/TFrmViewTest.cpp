#include "ui/diffview/TFrmView.h"

#include "ui/diffview/TDiffColors.h"
#include "ui/diffview/TDiffDocument.h"
#include "ui/diffview/TExListBox.h"

#include "DiffViewTestKit.h"

#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <set>
#include <sys/stat.h>

using namespace dvtest;

namespace {

constexpr TDiffRowKind S = TDiffRowKind::Same, A = TDiffRowKind::Added, D = TDiffRowKind::Deleted,
                       C = TDiffRowKind::Changed;

// One aligned row: the left and right line (nullptr where the side has none) and the kind.
struct Row {
    const char* Left;
    const char* Right;
    TDiffRowKind Kind;
};

std::string ReadBytes(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll().toStdString();
}

// Two partner sides of equal size over one row store, shown.
struct Pair {
    Pair()
    {
        Host.resize(800, 400);
        Left = new TFrmView(&Host);
        Right = new TFrmView(&Host);
        Left->setGeometry(0, 0, 400, 400);
        Right->setGeometry(400, 0, 400, 400);
        Left->SetPartner(Right);
        Right->SetPartner(Left);
        Left->SetDocument(&Doc, 0);
        Right->SetDocument(&Doc, 1);
        auto record = [this](TFrmView& s, const QString& t, int i) { Selects.push_back({&s, t, i}); };
        Left->OnLineSelect = record;
        Right->OnLineSelect = record;
        Left->OnTopChange = [this](TFrmView&) { ++TopChanges; };
        Right->OnTopChange = [this](TFrmView&) { ++TopChanges; };
        Host.show();
        QApplication::processEvents();
    }
    void Fill(std::initializer_list<Row> rows)
    {
        Doc.BeginRows();
        for (const Row& r : rows)
            Doc.AddRow(r.Left ? r.Left : "", r.Right ? r.Right : "", r.Kind, r.Left != nullptr, r.Right != nullptr);
        Finish();
    }
    void FillNumbered(int left, int right)
    {
        Doc.BeginRows();
        for (int i = 1; i <= std::max(left, right); ++i) {
            const std::string l = "line " + std::to_string(i), r = "right " + std::to_string(i);
            Doc.AddRow(l, r, i > left ? A : i > right ? D : S, i <= left, i <= right);
        }
        Finish();
    }
    void Finish()
    {
        Doc.Finish();
        Left->Reload();
        Right->Reload();
    }
    struct Select {
        TFrmView* Sender;
        QString Text;
        int Index;
    };
    TDiffDocument Doc;
    QWidget Host;
    TFrmView* Left;
    TFrmView* Right;
    std::vector<Select> Selects;
    int TopChanges = 0;
};

TEST(TFrmView, GutterWidthFollowsTheHighestLineNumber)
{
    Pair p;
    const QFontMetrics fm(p.Left->List()->font());
    p.FillNumbered(9, 10);
    EXPECT_EQ(p.Left->MaxLineNo(), 9);
    EXPECT_EQ(p.Left->GutterWidth(), fm.horizontalAdvance("9") + 2);
    EXPECT_EQ(p.Left->LineNumPanel()->width(), fm.horizontalAdvance("9") + 4);
    EXPECT_EQ(p.Left->LineNumPanel()->text(), "9");

    EXPECT_EQ(p.Right->GutterWidth(), fm.horizontalAdvance("10") + 2);
    EXPECT_GT(p.Right->GutterWidth(), p.Left->GutterWidth());
    EXPECT_EQ(p.Right->LineNumPanel()->width(), fm.horizontalAdvance("10") + 4);
    // The scroll bar starts one pixel right of the number panel.
    EXPECT_EQ(p.Right->HorzScrollBar()->x(), p.Right->LineNumPanel()->width() + 1);
}

TEST(TFrmView, PartnersScrollAndSelectInStep)
{
    Pair p;
    p.FillNumbered(200, 200);
    TExListBox* l = p.Left->List();
    TExListBox* r = p.Right->List();
    l->SetItemIndex(0);
    p.Selects.clear();

    // A page down on the left moves the right by the same rows.
    Key(l, Qt::Key_PageDown);
    ASSERT_GT(l->TopIndex(), 0);
    EXPECT_EQ(r->TopIndex(), l->TopIndex());
    EXPECT_EQ(r->verticalScrollBar()->value(), l->TopIndex());
    EXPECT_TRUE(p.Selects.empty()) << "the current row did not change";

    // A click on the right makes the same row current on the left; the detail receives both
    // rows' texts, the clicked side first.
    Press(r->viewport(), r->ItemRect(r->TopIndex() + 3).center());
    const int row = r->TopIndex() + 3;
    EXPECT_EQ(l->ItemIndex(), row);
    EXPECT_TRUE(l->Selected(row));
    ASSERT_EQ(p.Selects.size(), 2u);
    EXPECT_EQ(p.Selects[0].Sender, p.Right);
    EXPECT_EQ(p.Selects[0].Text, QString("right %1").arg(row + 1));
    EXPECT_EQ(p.Selects[1].Sender, p.Left);
    EXPECT_EQ(p.Selects[1].Text, QString("line %1").arg(row + 1));
    EXPECT_EQ(p.Selects[0].Index, row);
    EXPECT_EQ(p.Right->LastSelRow(), row);

    // The wheel on the left, and the scroll bar on the right.
    Wheel(l->viewport(), -120);
    EXPECT_EQ(r->TopIndex(), l->TopIndex());
    r->verticalScrollBar()->setValue(120);
    EXPECT_EQ(l->TopIndex(), 120);
}

TEST(TFrmView, HorizontalRangeFollowsTheLongestLine)
{
    Pair p;
    const std::string longLine(600, 'x');
    p.Fill({{"short", "short", S}, {nullptr, longLine.c_str(), A}});
    const int cw = p.Left->CharWidth();
    p.Left->SetTextWidth(600 * cw);
    p.Right->SetTextWidth(600 * cw);
    const int max = p.Left->HorzScrollBar()->maximum();
    EXPECT_GT(max, 500 * cw) << "whole long lines can be reached, well past 256 columns";
    EXPECT_LE(max, 602 * cw);
    // Horizontal scrolling moves both sides.
    p.Left->HorzScrollBar()->setValue(37);
    EXPECT_EQ(p.Left->HScrollPos(), 37);
    EXPECT_EQ(p.Right->HScrollPos(), 37);
    EXPECT_EQ(p.Right->HorzScrollBar()->value(), 37);
}

TEST(TFrmView, GotoLineFindsTheRowThatCarriesTheLine)
{
    Pair p;
    p.Fill({{"a", "a", S}, {nullptr, "x", A}, {nullptr, "y", A}, {"b", nullptr, D}, {"c", "c", S}});
    struct Case {
        TFrmView* Side;
        int Line;
        int WantRow;
    } cases[] = {{p.Left, 2, 3}, {p.Left, 3, 4}, {p.Right, 3, 2}, {p.Right, 4, 4}, {p.Left, 1, 0}};
    for (const Case& c : cases) {
        c.Side->GotoLine(c.Line);
        EXPECT_EQ(c.Side->List()->ItemIndex(), c.WantRow) << "line " << c.Line;
        EXPECT_EQ(c.Side->Partner()->List()->ItemIndex(), c.WantRow);
    }
    for (int bad : {0, 4, -1}) {
        p.Left->GotoLine(bad);
        EXPECT_EQ(p.Left->List()->ItemIndex(), 0) << "line " << bad;
    }
}

TEST(TFrmView, SaveToFileWritesTheSideExactlyAsGiven)
{
    QTemporaryDir dir;
    Pair p;
    const std::string before = "\tfirst\r\nsecond\n\nno final line end";
    const std::string after = "first\r\n";
    p.Doc.SetTexts(std::make_shared<const std::string>(before), std::make_shared<const std::string>(after));
    p.Doc.SetRows({{1, 1, C}, {2, 0, D}, {3, 0, D}, {4, 0, D}});
    p.Left->Reload();
    p.Right->Reload();
    EXPECT_EQ(p.Left->RowText(0), "        first") << "a tab shows up to the next stop of 8 columns";

    const std::string path = dir.path().toStdString() + "/left";
    p.Left->SaveToFile(path);
    EXPECT_EQ(ReadBytes(path), before) << "line ends, the tab and the missing final line end kept";
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path + ".txt")));

    // A read-only file is made writable and replaced.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    p.Right->SaveToFile(path);
    EXPECT_EQ(ReadBytes(path), after);

    // A side without rows writes an empty file; an impossible path is an error.
    TFrmView empty;
    empty.SaveToFile(dir.path().toStdString() + "/empty.txt");
    EXPECT_EQ(ReadBytes(dir.path().toStdString() + "/empty.txt"), "");
    EXPECT_THROW(p.Left->SaveToFile(dir.path().toStdString() + "/no/such/folder.txt"), std::runtime_error);
}

TEST(TFrmView, RowColoursFillerHatchIntralineMarksAndGutter)
{
    Pair p;
    p.Fill({{"same", "same", S}, {nullptr, "new", A}, {"int count;", "int total;", C}, {"gone", nullptr, D}});
    const TDiffColors colors = TDiffColors::For(p.Left->List()->palette());
    TExListBox* l = p.Left->List();
    TExListBox* r = p.Right->List();
    l->SetItemIndex(1); // a selected filler on the left: no hatch, the selection colour
    auto colorsIn = [&](TExListBox* list, TFrmView* side, int row) {
        const QImage img = list->viewport()->grab().toImage();
        std::set<QRgb> colours;
        const QRect band = list->ItemRect(row);
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = side->GutterWidth(); x < band.right(); ++x)
                colours.insert(img.pixel(x, y));
        return colours;
    };
    const QRgb base = l->palette().color(QPalette::Base).rgb();
    // The selected filler: the selection laid over the window colour, no hatching.
    EXPECT_EQ(colorsIn(l, p.Left, 1), (std::set<QRgb>{colors.Selected(QColor(base)).rgb()}));
    l->SetItemIndex(0);
    // An unselected filler is hatched: window colour and diagonals only.
    EXPECT_EQ(colorsIn(l, p.Left, 1), (std::set<QRgb>{base, colors.Hatch.rgb()}));
    // Added on the right, deleted on the left, each in its own colour.
    EXPECT_TRUE(colorsIn(r, p.Right, 1).count(colors.Added.rgb()));
    EXPECT_TRUE(colorsIn(l, p.Left, 3).count(colors.Deleted.rgb()));
    EXPECT_FALSE(colorsIn(l, p.Left, 3).count(colors.Added.rgb()));
    // A changed row: its background, and the changed word in the stronger shade on both sides.
    for (auto [list, side] : {std::pair{l, p.Left}, std::pair{r, p.Right}}) {
        const std::set<QRgb> changed = colorsIn(list, side, 2);
        EXPECT_TRUE(changed.count(colors.Changed.rgb()));
        EXPECT_TRUE(changed.count(colors.ChangedStrong.rgb()));
    }
    // The selected same row keeps a colour of its own, and the gutter is grey without focus.
    EXPECT_TRUE(colorsIn(l, p.Left, 0).count(colors.Selected(QColor(base)).rgb()));
    const QImage img = l->viewport()->grab().toImage();
    EXPECT_EQ(img.pixelColor(1, l->ItemRect(1).center().y()), QColor(230, 230, 230));
    EXPECT_EQ(p.Left->GutterColor(), QColor(230, 230, 230));

    // Without line numbers: no gutter, but the difference colours stay.
    p.Left->SetShowLineNum(false);
    const QImage plain = l->viewport()->grab().toImage();
    EXPECT_NE(plain.pixelColor(1, l->ItemRect(1).center().y()), QColor(230, 230, 230));
    EXPECT_EQ(plain.pixelColor(1, l->ItemRect(3).center().y()), colors.Deleted);
}

} // namespace
