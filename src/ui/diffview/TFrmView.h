// One side of the difference viewer: a read-only title box, the line list, and a bottom bar
// with the line-number panel and a horizontal scroll bar. A side paints the rows of the
// window's row store (TDiffDocument) for its side: a line-number gutter, the row's colour
// by its kind (a hatched filler where the line exists only on the other side), the
// characters that differ from the partner line in a stronger shade, and syntax colours;
// and it keeps its partner side on the same first row, current row and horizontal offset.
#pragma once

#include "ui/diffview/TDiffDocument.h"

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
class TDiffSyntax;
class TExListBox;

class TFrmView : public QFrame {
    Q_OBJECT

public:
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

    // The row store this side paints (not owned) and which side of it this is (0 before,
    // 1 after). Reload after the store's rows changed: the list takes the new row count.
    void SetDocument(const TDiffDocument* document, int side);
    void Reload();
    const TDiffDocument* Document() const { return Doc; }
    int Side() const { return FSide; }
    // Syntax colours (not owned), or none.
    void SetSyntax(TDiffSyntax* syntax);
    void SetTabWidth(int columns);
    int TabWidth() const { return FTabWidth; }

    // A row as this side sees it: its line number (0 for a filler) and its side kind.
    enum : std::uint8_t { rkSame = 0, rkOwn = 1, rkFiller = 2, rkChanged = 3 };
    struct TRowRec {
        std::int32_t LineNo;
        std::uint8_t Kind;
    };
    TRowRec Row(int index) const { return TRowRec{LineNo(index), static_cast<std::uint8_t>(Kind(index))}; }

    int RowCount() const { return Doc ? Doc->RowCount() : 0; }
    int LineNo(int row) const { return Doc->LineNo(FSide, row); }
    TDiffDocument::TSideKind Kind(int row) const { return Doc->SideKind(FSide, row); }
    int MaxLineNo() const { return Doc ? Doc->MaxLineNo(FSide) : 0; }
    // A row's text as shown: tabs expanded to the tab stops.
    QString RowText(int index) const;

    bool ShowLineNum() const { return FShowLineNum; }
    void SetShowLineNum(bool on);
    int HScrollPos() const { return FHScrollPos; }
    QColor GutterColor() const;
    // Width of the line-number gutter: the text of MaxLineNo plus 2 pixels.
    int GutterWidth() const;
    int CharWidth() const { return FCharWidth; }
    int LastSelRow() const { return FLastSelRow; }
    // The widest line of either side, in pixels (the horizontal range).
    void SetTextWidth(int pixels);

    // Makes the first row that carries lineNo the current row; nothing if none does.
    void GotoLine(int lineNo);
    // Writes this side's text exactly as it was given (line ends and a missing final line
    // end kept); clears a read-only attribute of an existing file first. Throws
    // std::runtime_error when the file cannot be written.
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
    void DrawLine(QPainter& c, int index, int x, int baseline, const QRect& band, const QColor& pen);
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
    const TDiffDocument* Doc = nullptr;
    int FSide = 0;
    TDiffSyntax* Syntax = nullptr;
    int FTabWidth = 8;
    int FTextWidth = 0;
    int FHScrollPos = 0;
    bool FFocused = false;
    int FCharWidth = 8;
    QPixmap FHatchBitmap;
    int FHatchSide = -1;
    QRgb FHatchBack = 0;
    int FLastSelRow = -1;
    bool FShowLineNum = true;
};
