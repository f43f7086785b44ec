// The side-by-side difference viewer: the older text on the left, the newer on the right,
// each in a TFrmView side, a guide bar (an overview of the whole comparison, one pixel row per
// aligned row) on the far left and a detail panel at the bottom that shows the current row of
// both sides with the differing characters in red. The window receives already aligned rows
// (BeginFill, AddRow, EndFill); it compares nothing itself.
#pragma once

#include <QMainWindow>
#include <QString>

#include <cstdint>
#include <string_view>
#include <vector>

class QAction;
class QFileDialog;
class QFrame;
class QMenu;
class QMouseEvent;
class QPainter;
class QScrollArea;
class QToolBar;
class TFrmView;
class TPaintBox;

class TFmViewDiff : public QMainWindow {
    Q_OBJECT

public:
    // Row kinds given to AddRow.
    enum TRowKind { rkSame = 0, rkAdded = 1, rkDeleted = 2, rkChanged = 3 };
    // Colours of the guide bar, one per row and side.
    enum TGuideColor : std::uint8_t { gcFace = 0, gcSilver = 1, gcRed = 2 };

    explicit TFmViewDiff(QWidget* owner = nullptr);
    ~TFmViewDiff() override;

    // --- Filling
    void BeginFill();
    // Optional: room for rows and the bytes of each side's text, to fill without regrowing.
    void ReserveRows(std::size_t rows, std::size_t leftBytes, std::size_t rightBytes);
    // A line number 0 marks a filler row without a line. Throws std::invalid_argument for an
    // unknown kind.
    void AddRow(std::string_view leftText, std::string_view rightText, int kind, int rightLineNo,
                int leftLineNo);
    void EndFill();

    // --- State
    TFrmView* LeftView() const { return ViewLeft; }
    TFrmView* RightView() const { return ViewRight; }
    int RowCount() const { return static_cast<int>(LeftColors.size()); }
    int AddedCount() const { return FAddedCount; }
    int DeletedCount() const { return FDeletedCount; }
    int ChangedCount() const { return FChangedCount; }
    int CurrentRow() const { return FCurrentRow; }
    int TopRow() const { return FTopRow; }
    // Rows that fit in a line list.
    int VisibleRows() const;
    bool ShowLineNum() const { return FShowLineNum; }
    bool ShowGuide() const { return FShowGuide; }
    bool ShowDetail() const { return FShowDetail; }
    const QString& LeftDetail() const { return FLeftDetail; }
    const QString& RightDetail() const { return FRightDetail; }
    TGuideColor LeftColor(int row) const { return static_cast<TGuideColor>(LeftColors[static_cast<std::size_t>(row)]); }
    TGuideColor RightColor(int row) const { return static_cast<TGuideColor>(RightColors[static_cast<std::size_t>(row)]); }
    // A row is a difference row when one of its guide colours is not the face colour.
    bool IsDiffRow(int row) const;
    // The colour a guide colour stands for.
    QColor ColorOf(TGuideColor c) const;

    // --- Action handlers
    void actSaveLeftExecute();
    void actSaveRightExecute();
    void actNextDiffExecute();
    void actPreDiffExecute();
    void actGotoLineExecute();
    void actGotoRLineExecute();
    void actShowLineExecute();
    void actShowGuidExecute();
    void actShowDetailExecute();
    void actCopyExecute();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateControls();
    void FormLayout();
    void UpdateActions();
    void StoreToggles();

    void LineSelect(TFrmView& sender, const QString& text, int index);
    void TopChange(TFrmView& sender);
    void ScrollGuideToCurrent();
    void ScrollGuideToWindow();
    void SizeGuideBox();
    int GuideClientHeight() const;

    void PaintGuide(QPainter& c, const QRect& exposed);
    void DrawGuideBitmapRow(QPainter& c, int y);
    void GuideMouseDown(QMouseEvent& event);
    void GuideMouseMove(QMouseEvent& event);
    void FocusLeftList();
    void PaintDetail(TPaintBox& box, QPainter& c, const QRect& exposed, const QString& shown, const QString& other);

    void GotoSideLine(TFrmView* side);
    void SaveSide(TFrmView* side);

    // Components
    QToolBar* tlb1 = nullptr;
    QScrollArea* sbox1 = nullptr;
    TPaintBox* pb1 = nullptr;
    TFrmView* ViewLeft = nullptr;
    TFrmView* ViewRight = nullptr;
    QWidget* pnlBottom = nullptr;
    QFrame* pnlEditLeft = nullptr;
    QFrame* pnlEditRight = nullptr;
    TPaintBox* pbLeft = nullptr;
    TPaintBox* pbRight = nullptr;
    QMenu* pm1 = nullptr;
    QWidget* FClient = nullptr;

    QAction* actSaveLeft = nullptr;
    QAction* actSaveRight = nullptr;
    QAction* actNextDiff = nullptr;
    QAction* actPreDiff = nullptr;
    QAction* actGotoLine = nullptr;
    QAction* actGotoRLine = nullptr;
    QAction* actShowLine = nullptr;
    QAction* actShowGuid = nullptr;
    QAction* actShowDetail = nullptr;
    QAction* actCopy = nullptr;
    QAction* mniN1 = nullptr;

    // Fields
    bool FShowLineNum = true;
    bool FShowGuide = true;
    bool FShowDetail = true;
    // Guide colours of every row (TGuideColor values); the guide bar is drawn from them.
    std::vector<std::uint8_t> LeftColors;
    std::vector<std::uint8_t> RightColors;
    int FAddedCount = 0;
    int FDeletedCount = 0;
    int FChangedCount = 0;
    QString FLeftDetail;
    QString FRightDetail;
    int FCurrentRow = -1;
    int FTopRow = 0;
};
