// The text editor control of the file viewer: a line store painted a visible line at a time,
// with a line-number gutter, the active line in light orange with navy text, a silver right
// edge at column 80, no word wrap, lines loaded from and saved to bytes (line ends and the
// final line end kept as loaded), undo and redo, the clipboard, forward and backward
// search, and colours from a rule-file highlighter made only for the lines painted.
#pragma once

#include "ui/editor/TLineStore.h"

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QStringList>

#include <compare>
#include <memory>
#include <vector>

class QPainter;
class QTimer;
class TLazyHighlighting;
class THighlighter;

class TTextEditor : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int GutterPadding = 4;
    static constexpr int RightEdgeColumn = 80;
    static QColor ActiveLineColor(); // 9357311: blue 0x8E, green 0xC7, red 0xFF
    static QColor RightEdgeColor();  // silver

    // A place in the text: line and position in it (UTF-16 code units), both from 0.
    struct TPos {
        int Line = 0;
        int Col = 0;
        auto operator<=>(const TPos&) const = default;
    };

    explicit TTextEditor(QWidget* parent = nullptr);
    ~TTextEditor() override;

    // Lines. Loading splits at CR LF, LF and lone CR; a line end after the last line does
    // not make an empty line. Loading sets the gutter's digits from the line count, puts the
    // caret at the start and forgets the undo steps.
    void LoadFromBytes(const QByteArray& bytes);
    // Replaces the text with these lines without touching the gutter's digits.
    void LoadLines(const QByteArray& bytes);
    // Every line followed by the line end it was loaded with (lines made here take the
    // text's first line end, LF when it had none); no line end after the last line unless
    // the loaded text had one. An unchanged text gives the loaded bytes.
    QByteArray SaveToBytes() const;
    // The lines as a string list counts them: an empty text has none.
    int LineCount() const;
    QStringList Lines() const;
    QString LineText(int line) const;
    const TLineStore& Store() const { return LineStore; }

    // Gutter: as many digits as given here, or more when the line count needs them.
    int GutterDigits() const { return Digits; }
    void SetGutterDigits(int digits);
    int ShownGutterDigits() const;
    int GutterWidth() const;
    static int DigitsFor(int lineCount); // 1 for 0 to 9, 2 for 10 to 99, ...

    // Highlighter (not owned); null for none. RefreshHighlighting repaints with the rules
    // after they were changed in place.
    void SetHighlighter(THighlighter* highlighter);
    THighlighter* Highlighter() const;
    void RefreshHighlighting();
    TLazyHighlighting* Highlighting() const { return Lazy.get(); }

    // How a stretch of a line is painted: its colours where set, and its style.
    struct TSpan {
        int Start = 0;
        int Length = 0;
        QColor Fore; // invalid: the editor's text colour
        QColor Back; // invalid: no background of its own
        bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
    };
    // The spans of one line as the next paint draws them (the active line's text is navy
    // where the rules give no colour).
    std::vector<TSpan> SpansFor(int line);
    // The foreground painted at a place (invalid: the editor's text colour).
    QColor ForegroundAt(int line, int col);

    // Read-only keeps the caret and the selection, so the text can still be walked,
    // searched and copied.
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return ReadOnly; }
    bool isReadOnly() const { return ReadOnly; }
    // The whole text with LF between the lines and none after the last.
    QString toPlainText() const;

    // Font: a missing family falls back to the system's fixed-pitch font of that size.
    void SetEditorFont(const QFont& font);
    // Columns from one tab stop to the next.
    void SetTabWidth(int columns);
    int TabWidth() const { return Tab; }

    // Caret and selection.
    TPos Caret() const { return CaretPos; }
    TPos Anchor() const { return AnchorPos; }
    // Moves the caret (kept inside the text); keepAnchor extends the selection.
    void SetCaret(TPos pos, bool keepAnchor = false);
    void MoveToStart(bool keepAnchor = false) { SetCaret({0, 0}, keepAnchor); }
    void MoveToEnd(bool keepAnchor = false);
    void Select(TPos anchor, TPos caret);
    void SelectAll();
    bool HasSelection() const { return CaretPos != AnchorPos; }
    QString SelectedText() const;
    // Caret, counted from 1; the column counts a tab up to the next tab stop.
    int CaretLine() const { return CaretPos.Line + 1; }
    int CaretColumn() const;
    // Puts the caret at the start of a line (from 1) and shows it about a third from the top.
    void GoToLine(int line);
    int FirstVisibleLine() const;
    int VisibleLineCount() const;
    // Where lines are shown, in the viewport's coordinates: the line at y (-1 where no line
    // is), and the band of a line (empty when it is out of view). For companions drawn beside
    // the text, which repaint on Painted.
    int LineAtY(int y) const;
    QRect LineRect(int line) const;
    int LineHeightPixels() const { return LineHeight; }

    // Editing, as typing does: replaces the selection with the text (line ends in it, of
    // any kind, split lines). Does nothing when read-only.
    void InsertText(const QString& text);
    bool CanUndo() const { return !UndoSteps.empty(); }
    bool CanRedo() const { return !RedoSteps.empty(); }
    bool CanPaste() const;
    void Undo();
    void Redo();
    void Copy() const;
    void Cut();
    void Paste();

    // Search from the caret to the end (forward) or the start (backward), no wrap. Forward
    // starts at the end of a selection, backward at its start; the selection is dropped.
    // A match is selected and scrolled into view.
    bool FindNext(const QString& text, bool matchCase, bool wholeWord);
    bool FindPrevious(const QString& text, bool matchCase, bool wholeWord);

signals:
    void TextChanged();
    void CaretMoved();
    void SelectionChanged();
    void UndoRedoChanged();
    void Painted(); // after every paint of the text area

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    bool event(QEvent* event) override;

private:
    // One undoable change: at From, Removed was replaced by Inserted.
    struct TStep {
        TPos From;
        QString Removed;
        QString Inserted;
        TPos CaretBefore, AnchorBefore;
        bool Typing = false; // typed characters, merged with the next ones typed after them
        // The line ends inside Removed and inside Inserted, in order.
        std::vector<TLineStore::TEol> RemovedEols, InsertedEols;
    };

    void SetTextFrom(const QByteArray& bytes);
    // Replaces the text between a and b (a <= b) with text; returns the end of the inserted text.
    TPos Replace(TPos a, TPos b, const QString& text, const std::vector<TLineStore::TEol>* eols = nullptr);
    std::vector<TLineStore::TEol> EolsBetween(int first, int last) const; // of lines first .. last - 1
    QString TextBetween(TPos a, TPos b) const;
    TPos EndOf(TPos from, const QString& text) const;
    void Edit(const QString& text, bool typing);
    void ApplyStep(const TStep& step, bool undo);
    TPos Clamp(TPos pos) const;
    TPos SelectionStart() const { return std::min(CaretPos, AnchorPos); }
    TPos SelectionEnd() const { return std::max(CaretPos, AnchorPos); }
    TPos WordLeft(TPos pos) const;
    TPos WordRight(TPos pos) const;
    TPos HitTest(const QPoint& point) const;
    std::vector<qreal> XPositions(const QString& text) const;
    qreal XOf(int line, int col) const;
    int ColAtX(const QString& text, qreal x) const;
    int TextLeft() const { return GutterWidth() + TextMargin; }
    void EnsureCaretVisible();
    void UpdateScrollBars();
    void CaretChanged(bool selectionChanged);
    void PaintGutter(QPainter& painter, const QRect& area, int first, int last);
    void PaintLine(QPainter& painter, int line, int y, const QRect& area);
    bool Find(const QString& text, bool matchCase, bool wholeWord, bool forward);

    static constexpr int TextMargin = 4;
    TLineStore LineStore;
    std::unique_ptr<TLazyHighlighting> Lazy;
    int Digits = 1;
    int Tab = 8;
    bool ReadOnly = false;
    TPos CaretPos, AnchorPos;
    qreal WantedX = -1; // the x that up and down keep to
    bool CaretShown = true;
    bool Dragging = false;
    QTimer* Blink;
    std::vector<TStep> UndoSteps, RedoSteps;
    QString Preedit;
    qreal CharWidth = 8;
    int LineHeight = 16;
    int Ascent = 12;
    QFont Fonts[4]; // plain, bold, italic, bold italic
};
