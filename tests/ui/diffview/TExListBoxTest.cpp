/*
 * Exercises TExListBox, a list whose rows are stretched to fill the client height and whose first
 * row, current row, anchor and selection answer keys, mouse and wheel. ListFixture builds a shown
 * list with 14-pixel font rows, so a 140-pixel client shows 10 rows and a 100-row list has 90 as
 * its last possible first row; it counts every OnTopIndexChange. Tests drive the list with the
 * synthetic events of DiffViewTestKit and read back TopIndex, ItemIndex, Selected, the scroll bar
 * and, through OnDrawItem, what gets painted.
 */
#include "ui/diffview/TExListBox.h"

#include "DiffViewTestKit.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>

using namespace dvtest;

namespace {

// A shown list of `rows` rows whose client area is `clientHeight` pixels high, with a font of
// 14-pixel rows; counts the OnTopIndexChange events.
struct ListFixture {
    explicit ListFixture(int rows, int clientHeight = 140)
    {
        List.setFont(FontOfRowHeight(14));
        // The widget size includes the frame on both edges, so adding twice frameWidth makes the
        // viewport exactly clientHeight pixels high.
        List.resize(300, clientHeight + 2 * List.frameWidth());
        List.SetItems(Numbered(rows));
        // Every report of a first-row change adds one to Fired; tests reset it to 0 before the
        // step they measure.
        List.OnTopIndexChange = [this](TExListBox&) { ++Fired; };
        List.show();
        // Processing events after show lets the list take its final size before tests read
        // VisibleCount or row rectangles.
        QApplication::processEvents();
    }
    // A point in the middle of a visible row, in the client area.
    QPoint RowPoint(int row) const { return List.ItemRect(row).center(); }
    // Checks the whole selection, not just the listed rows: a selected row that is not listed, or
    // a listed row that is not selected, gives false.
    bool OnlySelected(std::initializer_list<int> rows) const
    {
        std::vector<bool> want(static_cast<std::size_t>(List.Count()), false);
        for (int r : rows)
            want[static_cast<std::size_t>(r)] = true;
        for (int i = 0; i < List.Count(); ++i)
            if (List.Selected(i) != want[static_cast<std::size_t>(i)])
                return false;
        return true;
    }
    TExListBox List;
    int Fired = 0;
};

TEST(TExListBox, RowsAreStretchedToFillTheClientHeight)
{
    ListFixture f(100, 155);
    ASSERT_EQ(f.List.viewport()->height(), 155);
    // 155 / 14 is about 11.07, so 11 whole rows fit, and each is stretched to 155 / 11, about
    // 14.09 pixels, so no gap is left at the bottom.
    EXPECT_EQ(f.List.VisibleCount(), 11);
    EXPECT_NEAR(f.List.ItemHeight(), 155.0 / 11, 1e-9);
    // Bands follow each other without gaps and the last one ends at the client bottom.
    EXPECT_EQ(f.List.ItemRect(0).top(), 0);
    for (int i = 1; i < 11; ++i)
        EXPECT_EQ(f.List.ItemRect(i).top(), f.List.ItemRect(i - 1).bottom() + 1);
    EXPECT_EQ(f.List.ItemRect(10).bottom(), 154);
    // Row 11 lies past the visible rows, so its rectangle is empty although the list holds 100
    // items.
    EXPECT_TRUE(f.List.ItemRect(11).isEmpty());

    // Passing through a tiny size does not leave stretched rows behind.
    f.List.resize(300, 20 + 2 * f.List.frameWidth());
    QApplication::processEvents();
    EXPECT_EQ(f.List.VisibleCount(), 1);
    // At 2 pixels no whole row fits, yet the row height is expected to stay positive rather than
    // drop to zero.
    f.List.resize(300, 2 + 2 * f.List.frameWidth());
    QApplication::processEvents();
    EXPECT_EQ(f.List.VisibleCount(), 0);
    EXPECT_GT(f.List.ItemHeight(), 0.0);
    f.List.resize(300, 140 + 2 * f.List.frameWidth());
    QApplication::processEvents();
    EXPECT_EQ(f.List.VisibleCount(), 10);
    // Back at 140 pixels the rows are exactly the font's 14 pixels again.
    EXPECT_DOUBLE_EQ(f.List.ItemHeight(), 14.0);
}

TEST(TExListBox, ScrollKeysMoveTheFirstRowOnly)
{
    struct Case {
        int Top;
        int Key;
        int WantTop;
    } cases[] = {
        {0, Qt::Key_End, 90},      {85, Qt::Key_PageDown, 90}, {5, Qt::Key_PageUp, 0},
        {40, Qt::Key_PageDown, 50}, {50, Qt::Key_Home, 0},      {90, Qt::Key_PageDown, 90},
    };
    // With 10 of 100 rows visible the first row ranges from 0 to 90: End goes to 90, PageDown from
    // 85 stops at 90, PageUp from 5 stops at 0, and PageDown at 90 still fires once though nothing
    // moves.
    for (const Case& c : cases) {
        ListFixture f(100);
        ASSERT_EQ(f.List.VisibleCount(), 10);
        // The current row is set before the first row, so the requested first row holds whatever
        // setting the current row scrolled; Fired is reset after both.
        f.List.SetItemIndex(c.Top);
        f.List.SetTopIndex(c.Top);
        f.Fired = 0;
        Key(&f.List, c.Key);
        EXPECT_EQ(f.List.TopIndex(), c.WantTop) << "from " << c.Top << " key " << c.Key;
        EXPECT_EQ(f.List.verticalScrollBar()->value(), c.WantTop);
        EXPECT_EQ(f.List.ItemIndex(), c.Top) << "the current row stays";
        EXPECT_EQ(f.Fired, 1);
    }
}

TEST(TExListBox, ArrowKeysMoveTheCurrentRowAndScrollByOne)
{
    ListFixture f(100);
    f.List.SetTopIndex(20);
    f.List.SetItemIndex(20);
    f.Fired = 0;
    // Up from row 20, which is also the first shown row, makes 19 current and scrolls by one so it
    // stays in view.
    Key(&f.List, Qt::Key_Up);
    EXPECT_EQ(f.List.ItemIndex(), 19);
    EXPECT_EQ(f.List.TopIndex(), 19);
    EXPECT_EQ(f.List.verticalScrollBar()->value(), 19) << "the thumb follows";
    EXPECT_TRUE(f.OnlySelected({19}));
    EXPECT_EQ(f.Fired, 1);

    f.List.SetItemIndex(28);
    // With rows 19 to 28 shown, Down from 28 to 29 scrolls by one to make 29 the last shown row,
    // giving a first row of 20.
    Key(&f.List, Qt::Key_Down);
    EXPECT_EQ(f.List.ItemIndex(), 29);
    EXPECT_EQ(f.List.TopIndex(), 20);

    f.List.SetTopIndex(90);
    f.List.SetItemIndex(99);
    Key(&f.List, Qt::Key_Down);
    EXPECT_EQ(f.List.ItemIndex(), 99) << "nothing below the last row";
    f.List.SetTopIndex(0);
    f.List.SetItemIndex(0);
    Key(&f.List, Qt::Key_Up);
    EXPECT_EQ(f.List.ItemIndex(), 0);
}

TEST(TExListBox, WithoutACurrentRowKeysDoNothing)
{
    ListFixture f(100);
    // SetTopIndex alone leaves no current row (ItemIndex -1), and then no key scrolls, selects or
    // fires.
    f.List.SetTopIndex(50);
    for (int key : {Qt::Key_End, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_Down, Qt::Key_Up})
        Key(&f.List, key);
    EXPECT_EQ(f.List.TopIndex(), 50);
    EXPECT_EQ(f.List.ItemIndex(), -1);
    EXPECT_EQ(f.Fired, 0);
}

TEST(TExListBox, EmptyListPaintsOnlyTheWindowColour)
{
    ListFixture f(0);
    // Any drawn row would paint red, so finding the Base colour at every seventh pixel shows that
    // an empty list draws no row.
    f.List.OnDrawItem = [](TExListBox&, QPainter& c, int, const QRect& r, bool) { c.fillRect(r, Qt::red); };
    const QImage img = f.List.viewport()->grab().toImage();
    const QColor window = f.List.palette().color(QPalette::Base);
    for (int y = 0; y < img.height(); y += 7)
        for (int x = 0; x < img.width(); x += 7)
            ASSERT_EQ(img.pixelColor(x, y), window) << x << "," << y;
    Key(&f.List, Qt::Key_Down);
    EXPECT_EQ(f.List.ItemIndex(), -1);
}

TEST(TExListBox, OnlyVisibleRowsAreDrawn)
{
    ListFixture f(100);
    f.List.SetTopIndex(30);
    std::vector<int> drawn;
    f.List.OnDrawItem = [&](TExListBox&, QPainter&, int i, const QRect&, bool) { drawn.push_back(i); };
    f.List.viewport()->repaint();
    // With the first row at 30 and 10 rows fitting, the repaint must ask for rows 30 to 39 and no
    // others.
    ASSERT_EQ(drawn.size(), 10u);
    EXPECT_EQ(drawn.front(), 30);
    EXPECT_EQ(drawn.back(), 39);
}

TEST(TExListBox, ClickSelection)
{
    ListFixture f(100);
    QWidget* vp = f.List.viewport();

    Press(vp, f.RowPoint(2));
    EXPECT_EQ(f.List.ItemIndex(), 2);
    EXPECT_EQ(f.List.Anchor(), 2);
    EXPECT_TRUE(f.OnlySelected({2}));
    EXPECT_EQ(f.Fired, 1);

    // Ctrl-click adds a row; on a selected row it deselects it but still makes it current.
    Press(vp, f.RowPoint(5), Qt::ControlModifier);
    EXPECT_TRUE(f.OnlySelected({2, 5}));
    Press(vp, f.RowPoint(2), Qt::ControlModifier);
    EXPECT_TRUE(f.OnlySelected({5}));
    EXPECT_EQ(f.List.ItemIndex(), 2);
    EXPECT_EQ(f.List.Anchor(), 2);

    // Shift-click after a Ctrl-click selects from the Ctrl-clicked row.
    Press(vp, f.RowPoint(7), Qt::ControlModifier);
    Press(vp, f.RowPoint(4), Qt::ShiftModifier);
    EXPECT_TRUE(f.OnlySelected({4, 5, 6, 7}));
    EXPECT_EQ(f.List.ItemIndex(), 4);
    EXPECT_EQ(f.List.Anchor(), 7);

    // A plain click starts again; a drag selects from the anchor to the row under the pointer.
    PressOnly(vp, f.RowPoint(3));
    // A press without release leaves the button held, so the moves are drags: to row 6 selects 3
    // to 6, and back up to row 1 selects 1 to 3, with 3 staying one end.
    MoveHeld(vp, f.RowPoint(6));
    EXPECT_TRUE(f.OnlySelected({3, 4, 5, 6}));
    EXPECT_EQ(f.List.ItemIndex(), 6);
    MoveHeld(vp, f.RowPoint(1));
    EXPECT_TRUE(f.OnlySelected({1, 2, 3}));
    EXPECT_EQ(f.List.ItemIndex(), 1);

    // Other buttons and points below the rows change nothing.
    const int fired = f.Fired;
    // A right-button press on row 8 leaves the current row and the event count as they were.
    Press(vp, f.RowPoint(8), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(f.List.ItemIndex(), 1);
    EXPECT_EQ(f.Fired, fired);
}

TEST(TExListBox, ItemAtPosCoversBandsExtendedByOnePixel)
{
    ListFixture f(5, 155); // 11 rows fit, 5 exist
    const QRect b0 = f.List.ItemRect(0);
    EXPECT_EQ(f.List.ItemAtPos(3, b0.top()), 0);
    EXPECT_EQ(f.List.ItemAtPos(3, b0.bottom()), 0);
    // Each band reaches one pixel past its bottom, which is also the next band's top; there the
    // lower row index is returned.
    EXPECT_EQ(f.List.ItemAtPos(3, b0.bottom() + 1), 0) << "the first band wins on the shared pixel";
    EXPECT_EQ(f.List.ItemAtPos(3, b0.bottom() + 2), 1);
    const QRect b4 = f.List.ItemRect(4);
    EXPECT_EQ(f.List.ItemAtPos(3, b4.bottom() + 1), 4);
    // Only 5 rows exist, so one pixel past row 4's extended band finds no row, as does an x left
    // of the client area.
    EXPECT_EQ(f.List.ItemAtPos(3, b4.bottom() + 2), -1);
    EXPECT_EQ(f.List.ItemAtPos(-1, b0.top()), -1);
}

TEST(TExListBox, MakeVisibleFiresEvenWithoutScrolling)
{
    ListFixture f(100);
    // MakeVisible fires even when row 5 is already shown; for row 25 below the view it scrolls so
    // 25 is the last shown row, 25 - 10 + 1 = 16, and for row 3 above the view it makes 3 the
    // first row.
    f.List.MakeVisible(5);
    EXPECT_EQ(f.List.TopIndex(), 0);
    EXPECT_EQ(f.Fired, 1);
    f.List.MakeVisible(25);
    EXPECT_EQ(f.List.TopIndex(), 16);
    EXPECT_EQ(f.List.verticalScrollBar()->value(), 16);
    f.List.MakeVisible(3);
    EXPECT_EQ(f.List.TopIndex(), 3);
    EXPECT_EQ(f.Fired, 3);
    // -1 is ignored: no scroll and no event.
    f.List.MakeVisible(-1);
    EXPECT_EQ(f.Fired, 3);
    // Setting the first row directly does not fire.
    f.List.SetTopIndex(40);
    EXPECT_EQ(f.Fired, 3);
    EXPECT_EQ(f.List.verticalScrollBar()->value(), 40);
}

TEST(TExListBox, WheelAndScrollBar)
{
    ListFixture f(100);
    // One notch of 120 units scrolls three rows, each step firing once; a half notch of 60 is held
    // until a second half completes it.
    Wheel(f.List.viewport(), -120);
    EXPECT_EQ(f.List.TopIndex(), 3);
    EXPECT_EQ(f.Fired, 3) << "three line steps";
    Wheel(f.List.viewport(), -60);
    EXPECT_EQ(f.List.TopIndex(), 3) << "half a notch waits for the other half";
    Wheel(f.List.viewport(), -60);
    EXPECT_EQ(f.List.TopIndex(), 6);
    // With Ctrl a notch scrolls a page of 10 rows: up from 6 stops at 0, and down from 0 reaches
    // 10.
    Wheel(f.List.viewport(), 120, Qt::ControlModifier);
    EXPECT_EQ(f.List.TopIndex(), 0) << "a page up, limited at the top";
    Wheel(f.List.viewport(), -120, Qt::ControlModifier);
    EXPECT_EQ(f.List.TopIndex(), 10);

    // Moving the scroll bar scrolls the rows and reports it.
    const int fired = f.Fired;
    // Moving the bar reports the new first row once and leaves the current row unset, since none
    // was ever chosen.
    f.List.verticalScrollBar()->setValue(42);
    EXPECT_EQ(f.List.TopIndex(), 42);
    EXPECT_EQ(f.Fired, fired + 1);
    EXPECT_EQ(f.List.ItemIndex(), -1);
}

TEST(TExListBox, ChangingTheItemsScrollsToTheTopAndKeepsTheCurrentRow)
{
    ListFixture f(100);
    f.List.SetItemIndex(50);
    f.List.SetTopIndex(45);
    f.List.BeginUpdate();
    f.List.AddItem("extra");
    // AddItem inside BeginUpdate leaves the first row alone; EndUpdate then scrolls to the top and
    // sets the bar maximum to 101 - 10 = 91, while current row 50 and its selection remain and the
    // new row is left unselected.
    EXPECT_EQ(f.List.TopIndex(), 45) << "nothing happens during an update";
    f.List.EndUpdate();
    EXPECT_EQ(f.List.Count(), 101);
    EXPECT_EQ(f.List.TopIndex(), 0);
    EXPECT_EQ(f.List.verticalScrollBar()->value(), 0);
    EXPECT_EQ(f.List.verticalScrollBar()->maximum(), 91);
    EXPECT_EQ(f.List.ItemIndex(), 50);
    EXPECT_TRUE(f.List.Selected(50));
    EXPECT_FALSE(f.List.Selected(100));
    EXPECT_EQ(f.List.Items()[100], "extra");
}

TEST(TExListBox, FocusOutlineOnTheCurrentRowOnlyWithFocus)
{
    ListFixture f(20);
    f.List.OnDrawItem = [](TExListBox&, QPainter& c, int, const QRect& r, bool) { c.fillRect(r, Qt::white); };
    f.List.SetItemIndex(1);
    // Rows are filled white, so the leftmost pixel of row 1 at mid-height is grey (128, 128, 128)
    // only when the list draws its focus outline there.
    auto outlineShown = [&] {
        const QImage img = f.List.viewport()->grab().toImage();
        return img.pixelColor(f.List.ItemRect(1).left(), f.List.ItemRect(1).center().y()) == QColor(128, 128, 128);
    };
    f.List.activateWindow();
    f.List.setFocus();
    QApplication::processEvents();
    // An offscreen platform may refuse focus, and then the test is skipped rather than failed.
    if (!f.List.hasFocus())
        GTEST_SKIP() << "the platform gives no focus";
    EXPECT_TRUE(outlineShown());
    f.List.clearFocus();
    QApplication::processEvents();
    EXPECT_FALSE(outlineShown());
}

} // namespace
