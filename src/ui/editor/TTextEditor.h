// The text editor control of the file viewer: a plain-text editor with a line-number
// gutter, the active line in light orange with navy text, a silver right edge at column 80,
// no word wrap, lines loaded from and saved to bytes, a forward search, and painting by a
// rule-file highlighter (lazily, only what is painted).
#pragma once

#include <QByteArray>
#include <QPlainTextEdit>
#include <QStringList>

class QPainter;
class TLazyHighlighting;
class TLineNumberGutter;
class THighlighter;

class TTextEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int GutterPadding = 4;
    static constexpr int RightEdgeColumn = 80;
    static QColor ActiveLineColor();  // 9357311: blue 0x8E, green 0xC7, red 0xFF
    static QColor RightEdgeColor();   // silver

    explicit TTextEditor(QWidget* parent = nullptr);
    ~TTextEditor() override;

    // Lines. Loading splits at CR LF, LF and lone CR; a line end after the last line does
    // not make an empty line. The bytes are read as UTF-8, or byte for byte (Latin-1) when
    // they are not valid UTF-8. Loading sets the gutter's digits from the line count.
    void LoadFromBytes(const QByteArray& bytes);
    // Replaces the text with these lines without touching the gutter's digits.
    void LoadLines(const QByteArray& bytes);
    // Every line followed by the line end of the loaded text (CR LF when it had them,
    // otherwise LF), in the loaded encoding (UTF-8 when the text no longer fits it).
    QByteArray SaveToBytes() const;
    // The lines as a string list counts them: an empty text has none.
    int LineCount() const;
    QStringList Lines() const;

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
    TLazyHighlighting* Highlighting() const { return Lazy; }

    // Read-only keeps the caret and keyboard selection, so the text can still be walked,
    // searched and copied.
    void SetReadOnly(bool readOnly);

    // Font: a missing family falls back to the system's fixed-pitch font of that size.
    void SetEditorFont(const QFont& font);

    // Caret, counted from 1; the column counts a tab up to the next multiple of 8.
    int CaretLine() const;
    int CaretColumn() const;
    bool CanUndo() const;
    bool CanRedo() const;
    bool HasSelection() const;

    // Forward search from the caret to the end, no wrap. A selection is dropped first and
    // the search starts at its end. A match is selected and scrolled into view.
    bool FindNext(const QString& text, bool matchCase, bool wholeWord);

    // Paints the numbers of the visible lines into the gutter (called by the gutter).
    void PaintLineNumbers(QPainter& painter, const QRect& rect, int right);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void UpdateGutterWidth();
    void UpdateGutter(const QRect& rect, int dy);
    void HighlightActiveLine();
    void SetTextFrom(const QByteArray& bytes);

    TLineNumberGutter* Gutter;
    TLazyHighlighting* Lazy;
    int Digits = 1;
    bool CrLf = false;
    bool Latin1 = false;
};
