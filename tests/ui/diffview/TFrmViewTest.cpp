#include "ui/diffview/TFrmView.h"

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

struct Row {
    const char* Text;
    int LineNo;
    int Kind;
};

void Fill(TFrmView& v, std::initializer_list<Row> rows)
{
    v.BeginUpdate();
    for (const Row& r : rows)
        v.AddLine(r.Text, r.LineNo, r.Kind);
    v.EndUpdate();
}

void FillNumbered(TFrmView& v, int n)
{
    v.BeginUpdate();
    for (int i = 1; i <= n; ++i)
        v.AddLine("line " + std::to_string(i), i, TFrmView::rkSame);
    v.EndUpdate();
}

std::string ReadBytes(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll().toStdString();
}

// Two partner sides of equal size, shown.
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
        auto record = [this](TFrmView& s, const QString& t, int i) { Selects.push_back({&s, t, i}); };
        Left->OnLineSelect = record;
        Right->OnLineSelect = record;
        Left->OnTopChange = [this](TFrmView&) { ++TopChanges; };
        Right->OnTopChange = [this](TFrmView&) { ++TopChanges; };
        Host.show();
        QApplication::processEvents();
    }
    struct Select {
        TFrmView* Sender;
        QString Text;
        int Index;
    };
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
    FillNumbered(*p.Left, 9);
    EXPECT_EQ(p.Left->MaxLineNo(), 9);
    EXPECT_EQ(p.Left->GutterWidth(), fm.horizontalAdvance("9") + 2);
    EXPECT_EQ(p.Left->LineNumPanel()->width(), fm.horizontalAdvance("9") + 4);
    EXPECT_EQ(p.Left->LineNumPanel()->text(), "9");

    FillNumbered(*p.Right, 10);
    EXPECT_EQ(p.Right->GutterWidth(), fm.horizontalAdvance("10") + 2);
    EXPECT_GT(p.Right->GutterWidth(), p.Left->GutterWidth());
    EXPECT_EQ(p.Right->LineNumPanel()->width(), fm.horizontalAdvance("10") + 4);
    // The scroll bar starts one pixel right of the number panel.
    EXPECT_EQ(p.Right->HorzScrollBar()->x(), p.Right->LineNumPanel()->width() + 1);
}

TEST(TFrmView, PartnersScrollAndSelectInStep)
{
    Pair p;
    FillNumbered(*p.Left, 200);
    p.Right->BeginUpdate();
    for (int i = 1; i <= 200; ++i)
        p.Right->AddLine("right " + std::to_string(i), i, TFrmView::rkSame);
    p.Right->EndUpdate();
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

    // Horizontal scrolling moves both sides.
    p.Left->HorzScrollBar()->setValue(37);
    EXPECT_EQ(p.Left->HScrollPos(), 37);
    EXPECT_EQ(p.Right->HScrollPos(), 37);
    EXPECT_EQ(p.Right->HorzScrollBar()->value(), 37);
    EXPECT_EQ(p.Left->HorzScrollBar()->maximum(),
              p.Left->CharWidth() * 256 - l->viewport()->width());
}

TEST(TFrmView, GotoLineFindsTheRowThatCarriesTheLine)
{
    Pair p;
    Fill(*p.Left, {{"a", 1, 0}, {"", 0, 2}, {"", 0, 2}, {"b", 2, 1}, {"c", 3, 0}});
    Fill(*p.Right, {{"a", 1, 0}, {"x", 2, 1}, {"y", 3, 1}, {"", 0, 2}, {"c", 4, 0}});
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

TEST(TFrmView, SaveToFileSkipsFillersAndEndsLinesWithCrLf)
{
    QTemporaryDir dir;
    Pair p;
    Fill(*p.Left, {{"\tfirst", 1, 0}, {"", 0, 2}, {"second", 2, 3}, {"", 0, 2}, {"", 3, 1}});
    EXPECT_EQ(p.Left->RowText(0), "    first") << "a tab shows as four spaces";

    const std::string path = dir.path().toStdString() + "/left.txt";
    p.Left->SaveToFile(path);
    EXPECT_EQ(ReadBytes(path), "\tfirst\r\nsecond\r\n\r\n") << "the saved file keeps the tab";

    // A read-only file is made writable and replaced.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    Fill(*p.Right, {{"only", 1, 0}});
    p.Right->SaveToFile(path);
    EXPECT_EQ(ReadBytes(path), "only\r\n");

    // A side without rows writes an empty file; an impossible path is an error.
    TFrmView empty;
    empty.SaveToFile(dir.path().toStdString() + "/empty.txt");
    EXPECT_EQ(ReadBytes(dir.path().toStdString() + "/empty.txt"), "");
    EXPECT_THROW(p.Left->SaveToFile(dir.path().toStdString() + "/no/such/folder.txt"), std::runtime_error);
}

TEST(TFrmView, RowColoursFillerHatchAndGutter)
{
    Pair p;
    Fill(*p.Left, {{"same", 1, 0}, {"", 0, 2}, {"chg", 2, 3}, {"", 0, 2}});
    Fill(*p.Right, {{"same", 1, 0}, {"new", 2, 1}, {"CHG", 3, 3}, {"z", 4, 1}});
    TExListBox* l = p.Left->List();
    l->SetItemIndex(3); // a selected filler: no hatch, the selection colour
    const QImage img = l->viewport()->grab().toImage();
    const int g = p.Left->GutterWidth();
    auto colorsIn = [&](int row) {
        std::set<QRgb> colours;
        const QRect band = l->ItemRect(row);
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = g; x < band.right(); ++x)
                colours.insert(img.pixel(x, y));
        return colours;
    };
    const QRgb silver = qRgb(192, 192, 192);
    const QRgb window = l->palette().color(QPalette::Base).rgb();
    // Row 1: an unselected filler is hatched: window colour and silver diagonals only.
    const std::set<QRgb> filler = colorsIn(1);
    EXPECT_EQ(filler, (std::set<QRgb>{window, silver}));
    // Row 2: a changed row has the light red background (and red text).
    EXPECT_TRUE(colorsIn(2).count(qRgb(255, 233, 233)));
    // Row 3: the selected filler is light green without hatching.
    EXPECT_EQ(colorsIn(3), (std::set<QRgb>{qRgb(206, 255, 206)}));
    // Row 0: a same row on the window colour.
    EXPECT_TRUE(colorsIn(0).count(window));
    EXPECT_FALSE(colorsIn(0).count(qRgb(255, 233, 233)));
    // The gutter is grey without focus.
    EXPECT_EQ(img.pixelColor(1, l->ItemRect(1).center().y()), QColor(230, 230, 230));
    EXPECT_EQ(p.Left->GutterColor(), QColor(230, 230, 230));

    // Without line numbers: no gutter, no kind colour.
    p.Left->SetShowLineNum(false);
    const QImage plain = l->viewport()->grab().toImage();
    EXPECT_EQ(plain.pixelColor(1, l->ItemRect(2).center().y()), QColor(window));
    bool anyRed = false;
    const QRect band2 = l->ItemRect(2);
    for (int x = 0; x < band2.right(); ++x)
        anyRed |= plain.pixelColor(x, band2.center().y()) == QColor(255, 233, 233);
    EXPECT_FALSE(anyRed);
}

} // namespace
