// One side of the difference viewer: a read-only title box, the line list, and a bottom bar
// with the line-number panel and a horizontal scroll bar. A side keeps one record per aligned
// row (its line number and row kind), draws each row with a line-number gutter and its
// colours (a hatched filler where the line exists only on the other side), and keeps its
// partner side on the same first row, current row and horizontal offset.
#pragma once

#include <QColor>
#include <QFrame>
#include <QPixmap>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QLabel;
class QLineEdit;
class QPainter;
class QScrollBar;
class QWidget;
class TExListBox;

class TFrmView : public QFrame {
    Q_OBJECT

public:
    // Row kinds of one side.
    enum : std::uint8_t {
        rkSame = 0,    // line equal on both sides
        rkOwn = 1,     // line present only on this side
        rkFiller = 2,  // no line here: it exists only on the other side
        rkChanged = 3, // line changed
    };

    struct TRowRec {
        std::int32_t LineNo; // 1-based line number in this side's text; 0 for a filler row
        std::uint8_t Kind;
    };

    using TLineSelectEvent = std::function<void(TFrmView& sender, const QString& text, int index)>;
    using TTopChangeEvent = std::function<void(TFrmView& sender)>;

    explicit TFrmView(QWidget* parent = nullptr);
    ~TFrmView() override;

    TExListBox* List() const { return lstLines; }
    QLineEdit* FileNameBox() const { return edtFileName; }
    QLabel* LineNumPanel() const { return pnlLineNum; }
    QScrollBar* HorzScrollBar() const { return scrlBarHorz; }
    void SetFileName(const QString& title);

    TFrmView* Partner() const { return FPartner; }
    void SetPartner(TFrmView* partner) { FPartner = partner; }

    // Filling: a side is filled once, between BeginUpdate and EndUpdate.
    void BeginUpdate();
    void ReserveRows(std::size_t rows, std::size_t bytes);
    void AddLine(std::string_view text, int lineNo, int kind);
    void EndUpdate();
    void Clear();

    int RowCount() const { return static_cast<int>(FLineNos.size()); }
    TRowRec Row(int index) const
    {
        return TRowRec{FLineNos[static_cast<std::size_t>(index)], FKinds[static_cast<std::size_t>(index)]};
    }
    int MaxLineNo() const { return FMaxLineNo; }
    // A row's text as shown: tabs replaced by four spaces.
    QString RowText(int index) const;

    bool ShowLineNum() const { return FShowLineNum; }
    void SetShowLineNum(bool on);
    int HScrollPos() const { return FHScrollPos; }
    QColor GutterColor() const { return FGutterColor; }
    // Width of the line-number gutter: the text of MaxLineNo plus 2 pixels.
    int GutterWidth() const;
    int CharWidth() const { return FCharWidth; }
    int LastSelRow() const { return FLastSelRow; }

    // Makes the first row that carries lineNo the current row; nothing if none does.
    void GotoLine(int lineNo);
    // Writes every row that carries a line number, each followed by CR LF; clears a read-only
    // attribute of an existing file first. Throws std::runtime_error when the file cannot be
    // written.
    void SaveToFile(const std::string& fileName) const;

    TLineSelectEvent OnLineSelect;
    TTopChangeEvent OnTopChange;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayoutControls();
    void LayoutBottomBar();
    void UpdateHorzRange();
    void UpdateGutter();
    void DrawItem(TExListBox& list, QPainter& canvas, int index, const QRect& band, bool selected);
    void ListTopIndexChange();
    void HorzScrolled(int pos);
    const QPixmap& HatchBitmap();

    QWidget* pnl1 = nullptr;
    QLineEdit* edtFileName = nullptr;
    TExListBox* lstLines = nullptr;
    QWidget* pnlLBottom = nullptr;
    QLabel* pnlLineNum = nullptr;
    QScrollBar* scrlBarHorz = nullptr;

    TFrmView* FPartner = nullptr;
    // The row records, as two parallel arrays (five bytes a row).
    std::vector<std::int32_t> FLineNos;
    std::vector<std::uint8_t> FKinds;
    int FMaxLineNo = 0;
    int FHScrollPos = 0;
    QColor FGutterColor = QColor(230, 230, 230);
    int FCharWidth = 8;
    QPixmap FHatchBitmap;
    int FHatchSide = -1;
    int FLastSelRow = -1;
    bool FShowLineNum = true;
};
