// The side-by-side comparison window: the older text on the left, the newer on the right,
// each in a TFrmView side, a guide bar (an overview of the whole comparison scaled to its
// height) on the far left and a detail panel at the bottom that shows the current row of
// both sides with the differing characters marked. Both sides, the guide bar and the detail
// lines paint from one row store (TDiffDocument). The window either compares two texts
// itself, on a worker thread (SetTexts, Compare), or receives already aligned rows
// (BeginFill, AddRow, EndFill).
#pragma once

#include "diff/CompareOptions.h"
#include "ui/diffview/TDiffDocument.h"

#include <QMainWindow>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class QAction;
class QLabel;
class QFrame;
class QMenu;
class QMouseEvent;
class QPainter;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QToolBar;
class TDiffSyntax;
class TFmDiffFind;
class TFrmView;
class TPaintBox;
struct TComparisonJob;

class TFmViewDiff : public QMainWindow {
    Q_OBJECT

public:
    // Row kinds given to AddRow (the values of TDiffRowKind).
    enum TRowKind { rkSame = 0, rkAdded = 1, rkDeleted = 2, rkChanged = 3 };

    explicit TFmViewDiff(QWidget* owner = nullptr);
    ~TFmViewDiff() override;

    // --- Comparing two texts. caption names the file and the versions ("main.c: check-in
    // 12 Dec 2026 17:20 <-> working file"); fileName picks the syntax colours.
    void SetTexts(std::string before, std::string after);
    void SetCaption(const QString& caption, const QString& fileName);
    // Starts comparing under the window's options, off the GUI thread; the rows follow
    // when it is done (a progress indication with a cancel button shows meanwhile). Small
    // texts are compared at once.
    void Compare();
    // The same on this thread, done when it returns.
    void CompareNow();
    // Shows the rows of a comparison made elsewhere of two texts (indexed into lines).
    void ShowComparison(std::shared_ptr<const std::string> before, std::shared_ptr<const std::string> after,
                        std::shared_ptr<const TLineIndex> beforeLines, std::shared_ptr<const TLineIndex> afterLines,
                        std::vector<TDiffRow> rows);
    bool Comparing() const { return static_cast<bool>(FJob); }
    // Called when a comparison failed (the window then closes): by default nothing.
    std::function<void()> OnCompareFailed;

    // --- Filling with aligned rows
    void BeginFill();
    // A line number 0 marks a filler row without a line. Throws std::invalid_argument for an
    // unknown kind.
    void AddRow(std::string_view leftText, std::string_view rightText, int kind, int rightLineNo,
                int leftLineNo);
    void EndFill();

    // --- State
    const TDiffDocument& Document() const { return Doc; }
    TFrmView* LeftView() const { return ViewLeft; }
    TFrmView* RightView() const { return ViewRight; }
    int RowCount() const { return Doc.RowCount(); }
    int AddedCount() const { return Doc.Counts().Added; }
    int DeletedCount() const { return Doc.Counts().Deleted; }
    int ChangedCount() const { return Doc.Counts().Changed; }
    int CurrentRow() const { return FCurrentRow; }
    int TopRow() const { return FTopRow; }
    // Rows that fit in a line list.
    int VisibleRows() const;
    bool ShowLineNum() const { return FShowLineNum; }
    bool ShowGuide() const { return FShowGuide; }
    bool ShowDetail() const { return FShowDetail; }
    bool ShowSyntax() const { return FShowSyntax; }
    const TCompareOptions& Options() const { return FOptions; }
    const QString& LeftDetail() const { return FLeftDetail; }
    const QString& RightDetail() const { return FRightDetail; }
    bool IsDiffRow(int row) const { return Doc.IsDiffRow(row); }
    QString StatusText() const;
    const TDiffSyntax& Syntax() const { return *FSyntax; }
    // Makes row the current row of both sides, about a third from the top of the lists.
    void ShowRow(int row);

    // --- Action handlers
    void actSaveLeftExecute();
    void actSaveRightExecute();
    void actNextDiffExecute();
    void actPreDiffExecute();
    void actFirstDiffExecute();
    void actLastDiffExecute();
    void actGotoLineExecute();
    void actGotoRLineExecute();
    void actShowLineExecute();
    void actShowGuidExecute();
    void actShowDetailExecute();
    void actShowSyntaxExecute();
    void actCopyExecute();
    void actFindExecute();
    // Searches both sides from the row after (or before) the current one.
    bool FindNext(const QString& text, bool matchCase, bool wholeWord, bool backward);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateControls();
    void CreateStatusBar();
    void FormLayout();
    void UpdateActions();
    void StoreToggles();
    // Next (step 1) or prior (step -1) block of differences from the current row.
    void StepToDiff(int step);
    void SetOption(bool TCompareOptions::*option, bool on);

    void ShowDocument(int keepLeftLine);
    void UpdateCaption();
    std::shared_ptr<TComparisonJob> NewJob();
    void CancelComparison();
    void ComparisonDone(const std::shared_ptr<TComparisonJob>& job);
    void ShowProgress();
    void ApplySyntax();
    void UpdateTextWidth();
    void SetStatus(const QString& text);

    void LineSelect(TFrmView& sender, const QString& text, int index);
    void TopChange(TFrmView& sender);

    void PaintGuide(QPainter& c, const QRect& exposed);
    void GuideMouse(QMouseEvent& event);
    void FocusLeftList();
    void PaintDetail(TPaintBox& box, QPainter& c, const QRect& exposed, int side);

    void GotoSideLine(TFrmView* side);
    void SaveSide(TFrmView* side);
    void FindAgain(bool backward);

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
    QLabel* lblStatus = nullptr;
    QProgressBar* prgCompare = nullptr;
    QPushButton* btnCancelCompare = nullptr;
    TFmDiffFind* dlgFind = nullptr;

    QAction* actSaveLeft = nullptr;
    QAction* actSaveRight = nullptr;
    QAction* actNextDiff = nullptr;
    QAction* actPreDiff = nullptr;
    QAction* actFirstDiff = nullptr;
    QAction* actLastDiff = nullptr;
    QAction* actFind = nullptr;
    QAction* actFindNext = nullptr;
    QAction* actFindPrev = nullptr;
    QAction* actGotoLine = nullptr;
    QAction* actGotoRLine = nullptr;
    QAction* actShowLine = nullptr;
    QAction* actShowGuid = nullptr;
    QAction* actShowDetail = nullptr;
    QAction* actShowSyntax = nullptr;
    QAction* actIgnoreSpaceChange = nullptr;
    QAction* actIgnoreAllSpace = nullptr;
    QAction* actIgnoreCase = nullptr;
    QAction* actIgnoreLineEnds = nullptr;
    QAction* actCopy = nullptr;
    QAction* mniN1 = nullptr;

    // Fields
    bool FShowLineNum = true;
    bool FShowGuide = true;
    bool FShowDetail = true;
    bool FShowSyntax = true;
    TCompareOptions FOptions;
    TDiffDocument Doc;
    std::unique_ptr<TDiffSyntax> FSyntax;
    QString FCaption;
    QString FFileName;
    QString FLeftDetail;
    QString FRightDetail;
    int FCurrentRow = -1;
    int FTopRow = 0;
    // The comparison running on the worker thread, if any.
    std::shared_ptr<TComparisonJob> FJob;
    std::thread FWorker;
    int FJobKeepLine = 0;
    // The guide bar's scaled kinds per side, for the bar's height and the rows shown.
    std::vector<std::uint8_t> FGuide[2];
    int FGuideHeight = -1;
};
