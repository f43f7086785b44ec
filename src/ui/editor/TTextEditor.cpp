/*
 * A scrolling plain-text editor widget over a TLineStore, with caret, selection, undo and redo,
 * search, clipboard and painting with highlight colours. Keys, mouse, input method and clipboard
 * all end in Edit, which records an undo step and calls Replace; Replace rewrites the store's
 * lines and line ends and reports removed, inserted and changed lines to the lazy highlighting so
 * its per-line data keeps the same indices. Positions are (line, UTF-16 column) pairs; the caret
 * and anchor together form the selection, and WantedX keeps the pixel x that successive Up and
 * Down moves aim for. Painting takes each visible line's text, its x positions from XPositions and
 * its colour spans from SpansFor. CharWidth, LineHeight and Ascent, set on each font change, feed
 * all geometry, so a font must be set before anything is measured.
 */
#include "ui/editor/TTextEditor.h"

#include "ui/editor/THighlighter.h"
#include "ui/editor/TLazyHighlighting.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// Unicode letters and digits plus the underscore; spaces and punctuation are not. Word moves,
// whole-word search and double-click selection all split words by this test.
bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace

// Background of the caret's line, filled across the text area by PaintLine before the selection
// and the text.
QColor TTextEditor::ActiveLineColor()
{
    return QColor(0xFF, 0xC7, 0x8E);
}

QColor TTextEditor::RightEdgeColor()
{
    return QColor(0xC0, 0xC0, 0xC0);
}

// The lazy highlighting is constructed with LineStore, so it reads the same lines this widget
// edits.
TTextEditor::TTextEditor(QWidget* parent)
    : QAbstractScrollArea(parent), Lazy(std::make_unique<TLazyHighlighting>(LineStore))
{
    // StrongFocus lets the widget take keys from both tab and click; the opaque-paint flag fits
    // paintEvent, which fills every painted rectangle with the Base colour first.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    setPalette(pal);
    Blink = new QTimer(this);
    const int flash = QApplication::cursorFlashTime();
    // Half the platform's flash time, since each timeout toggles the caret once: a 1000 ms flash
    // time gives a toggle every 500 ms. A flash time of 0 or less also falls back to 500 ms.
    Blink->setInterval(flash > 0 ? flash / 2 : 500);
    connect(Blink, &QTimer::timeout, this, [this] {
        CaretShown = !CaretShown;
        viewport()->update();
    });
    // Painting reads the scroll bar values directly, so a scroll needs only a repaint.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
    // Sets the font and computes CharWidth, LineHeight and Ascent, which every geometry method
    // depends on.
    SetEditorFont(QFont(QStringLiteral("Courier New"), 10));
}

TTextEditor::~TTextEditor() = default;

// ---- lines ---------------------------------------------------------------------------------

void TTextEditor::SetTextFrom(const QByteArray& bytes)
{
    LineStore.Load(bytes);
    // Highlighting, undo and redo all refer to lines and positions of the previous text, so each
    // is dropped along with it.
    Lazy->Reset();
    UndoSteps.clear();
    RedoSteps.clear();
    CaretPos = AnchorPos = TPos{};
    WantedX = -1;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    UpdateScrollBars();
    viewport()->update();
    emit TextChanged();
    emit UndoRedoChanged();
    // True, so SelectionChanged is emitted as well as CaretMoved.
    CaretChanged(true);
}

void TTextEditor::LoadFromBytes(const QByteArray& bytes)
{
    SetTextFrom(bytes);
    // The gutter is sized for the loaded line count, e.g. 1234 lines give 4 digits; LoadLines
    // leaves Digits as it was.
    SetGutterDigits(DigitsFor(LineCount()));
}

void TTextEditor::LoadLines(const QByteArray& bytes)
{
    SetTextFrom(bytes);
}

QByteArray TTextEditor::SaveToBytes() const
{
    return LineStore.Save();
}

int TTextEditor::LineCount() const
{
    // TextLineCount, not Count: a text ending in a line end counts one line fewer than the store
    // holds.
    return LineStore.TextLineCount();
}

QStringList TTextEditor::Lines() const
{
    QStringList lines;
    const int n = LineCount();
    lines.reserve(n);
    // Up to TextLineCount only, so a trailing line end adds no trailing empty string.
    for (int i = 0; i < n; ++i)
        lines << LineStore.Text(i);
    return lines;
}

QString TTextEditor::toPlainText() const
{
    // Every stored line, the last included, joined by '\n' whatever its stored line end; a text
    // that ends in a line end therefore ends in '\n' here.
    const int last = LineStore.Count() - 1;
    return TextBetween({0, 0}, {last, LineStore.Length(last)});
}

QString TTextEditor::LineText(int line) const
{
    return LineStore.Text(line);
}

// ---- gutter ----------------------------------------------------------------------------------

int TTextEditor::DigitsFor(int lineCount)
{
    // One digit, plus one for each division by ten that still leaves at least 10: 9 gives 1, 10
    // gives 2, 999 gives 3. Zero and negative counts give 1.
    int digits = 1;
    for (int n = lineCount; n >= 10; n /= 10)
        ++digits;
    return digits;
}

void TTextEditor::SetGutterDigits(int digits)
{
    Digits = qMax(1, digits);
    viewport()->update();
}

int TTextEditor::ShownGutterDigits() const
{
    // Never fewer digits than the current line count needs, so the gutter widens as lines are
    // added even when Digits was set smaller.
    return qMax(Digits, DigitsFor(LineStore.Count()));
}

int TTextEditor::GutterWidth() const
{
    // Padding on both sides, a 1-pixel separator, and each digit one character cell rounded up:
    // with CharWidth 7.2 each of 3 digits takes 8 pixels.
    return 2 * GutterPadding + 1 + ShownGutterDigits() * qCeil(CharWidth);
}

// ---- highlighting --------------------------------------------------------------------------

void TTextEditor::SetHighlighter(THighlighter* highlighter)
{
    Lazy->SetHighlighter(highlighter);
    viewport()->update();
}

THighlighter* TTextEditor::Highlighter() const
{
    return Lazy->Highlighter();
}

void TTextEditor::RefreshHighlighting()
{
    // The rules were changed in place; the highlighting compiles them again when their
    // revision moved, so a repaint is all it takes.
    viewport()->update();
}

std::vector<TTextEditor::TSpan> TTextEditor::SpansFor(int line)
{
    // Empty when the line is out of range, and when it has no runs unless it is the caret's
    // non-empty line; PaintLine then draws the text in the plain text colour.
    std::vector<TSpan> spans;
    if (line < 0 || line >= LineStore.Count())
        return spans;
    const bool active = line == CaretPos.Line;
    const int length = LineStore.Length(line);
    const auto& runs = Lazy->RunsFor(line);
    if (runs.empty()) {
        if (active && length > 0) {
            TSpan s;
            s.Length = length;
            // On the caret's line the whole text gets the active-line text colour when the
            // highlighter gave no runs.
            s.Fore = TLazyHighlighting::ActiveLineText();
            spans.push_back(s);
        }
        return spans;
    }
    for (const THighlightTokenizer::Run& run : runs) {
        const THlAttributes& a = Lazy->Attributes(run.Format);
        TSpan s;
        s.Start = run.Start;
        s.Length = run.Length;
        // A run's own colour wins; an invalid QColor in a span means the default, and on the
        // caret's line runs without a colour take the active-line text colour.
        if (a.Fore != NoColor)
            s.Fore = ToQColor(a.Fore);
        else if (active)
            s.Fore = TLazyHighlighting::ActiveLineText();
        if (a.Back != NoColor)
            s.Back = ToQColor(a.Back);
        s.Bold = a.Bold;
        s.Italic = a.Italic;
        s.Underline = a.Underline;
        s.StrikeOut = a.StrikeOut;
        spans.push_back(s);
    }
    return spans;
}

QColor TTextEditor::ForegroundAt(int line, int col)
{
    // The colour of the first span that covers the column; an invalid QColor when no span covers
    // it or that span has no foreground.
    for (const TSpan& s : SpansFor(line))
        if (col >= s.Start && col < s.Start + s.Length)
            return s.Fore;
    return QColor();
}

// ---- geometry --------------------------------------------------------------------------------

std::vector<qreal> TTextEditor::XPositions(const QString& text) const
{
    // x of every position of the line from the start of the text area: tabs go to the next
    // stop, plain ASCII takes one cell, anything else its own advance.
    std::vector<qreal> xs(static_cast<size_t>(text.size()) + 1);
    // Non-ASCII characters are measured with the plain font only, whatever bold or italic a span
    // uses when drawn.
    const QFontMetricsF fm(Fonts[0]);
    const qreal stop = Tab * CharWidth;
    qreal x = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        xs[static_cast<size_t>(i)] = x;
        const QChar c = text[i];
        // Tabs go to the next multiple of Tab cells. The small epsilon keeps an x that sits on a
        // stop, give or take rounding, from counting as just short of it, so a tab there moves a
        // full stop: Tab 4 and CharWidth 8 give stops of 32, x 10 goes to 32 and x 32 goes to 64.
        if (c == QLatin1Char('\t'))
            x = (std::floor(x / stop + 1e-6) + 1) * stop;
        else if (c.unicode() < 0x80)
            x += CharWidth;
        else if (c.isHighSurrogate() && i + 1 < text.size()) {
            // Both code units of a surrogate pair get the same x, so a column inside the pair maps
            // to the pair's start; the advance is measured for the pair as one glyph.
            xs[static_cast<size_t>(i) + 1] = x;
            x += fm.horizontalAdvance(text.mid(i, 2));
            ++i;
        } else
            x += fm.horizontalAdvance(c);
    }
    // The extra last entry is the line's full width, so xs[col] is valid for every column from 0
    // to the line's length.
    xs[static_cast<size_t>(text.size())] = x;
    return xs;
}

qreal TTextEditor::XOf(int line, int col) const
{
    // Decodes and measures the whole line on every call; the column is clamped into 0..length
    // first.
    const QString text = LineStore.Text(line);
    const std::vector<qreal> xs = XPositions(text);
    return xs[static_cast<size_t>(std::clamp<qsizetype>(col, 0, text.size()))];
}

int TTextEditor::ColAtX(const QString& text, qreal x) const
{
    const std::vector<qreal> xs = XPositions(text);
    // Returns the first boundary whose midpoint to the next boundary lies right of x, i.e. the
    // nearest boundary. With xs 0, 8, 16 for "ab", x 5 gives 1 and x 3 gives 0; an x past the end
    // gives the length, a negative x gives 0.
    for (size_t i = 0; i + 1 < xs.size(); ++i)
        if (x < (xs[i] + xs[i + 1]) / 2) {
            // A boundary inside a surrogate pair moves back to the pair's start.
            if (i > 0 && text[static_cast<qsizetype>(i)].isLowSurrogate())
                return static_cast<int>(i) - 1;
            return static_cast<int>(i);
        }
    return static_cast<int>(text.size());
}

int TTextEditor::FirstVisibleLine() const
{
    // The vertical scroll bar counts whole lines (single step 1, range in lines), so its value is
    // the index of the top line.
    return verticalScrollBar()->value();
}

int TTextEditor::VisibleLineCount() const
{
    // Only fully shown lines count, and at least 1 even in a viewport shorter than a line.
    return std::max(1, viewport()->height() / std::max(1, LineHeight));
}

int TTextEditor::LineAtY(int y) const
{
    if (y < 0)
        return -1;
    // -1 above the viewport and below the last line.
    const int line = FirstVisibleLine() + y / std::max(1, LineHeight);
    return line < LineStore.Count() ? line : -1;
}

QRect TTextEditor::LineRect(int line) const
{
    const int first = FirstVisibleLine();
    // An empty rectangle for lines out of view; the line just past the last full one, which may be
    // partly shown, still gets its rectangle.
    if (line < first || line >= LineStore.Count() || line > first + VisibleLineCount())
        return QRect();
    return QRect(0, (line - first) * LineHeight, viewport()->width(), LineHeight);
}

TTextEditor::TPos TTextEditor::HitTest(const QPoint& point) const
{
    const int line = std::clamp(FirstVisibleLine() + point.y() / std::max(1, LineHeight), 0, LineStore.Count() - 1);
    // Viewport x turned into text x: the gutter and margin are taken off and the horizontal scroll
    // added back.
    const qreal x = point.x() - TextLeft() + horizontalScrollBar()->value();
    return TPos{line, ColAtX(LineStore.Text(line), x)};
}

void TTextEditor::UpdateScrollBars()
{
    QScrollBar* v = verticalScrollBar();
    const int page = VisibleLineCount();
    // The top line can go no further than leaves the last line at the bottom: 100 lines with a
    // page of 30 give the range 0..70.
    v->setRange(0, std::max(0, LineStore.Count() - page));
    v->setPageStep(page);
    v->setSingleStep(1);
    QScrollBar* h = horizontalScrollBar();
    // The horizontal range is in pixels: the widest line's columns plus two cells, less the room
    // right of the gutter. WidestColumns never shrinks, so neither does this range after long
    // lines are deleted.
    const int width = qCeil((LineStore.WidestColumns(Tab) + 2) * CharWidth);
    const int room = std::max(0, viewport()->width() - TextLeft());
    h->setRange(0, std::max(0, width - room));
    h->setPageStep(room);
    h->setSingleStep(qCeil(CharWidth));
}

void TTextEditor::EnsureCaretVisible()
{
    QScrollBar* v = verticalScrollBar();
    const int page = VisibleLineCount();
    // Scrolls only as far as needed: a caret above the view becomes the top line, one below
    // becomes the last full line, e.g. page 30, top 10, caret on 45 gives top 16.
    if (CaretPos.Line < v->value())
        v->setValue(CaretPos.Line);
    else if (CaretPos.Line >= v->value() + page)
        v->setValue(CaretPos.Line - page + 1);
    QScrollBar* h = horizontalScrollBar();
    const qreal x = XOf(CaretPos.Line, CaretPos.Col);
    const int room = std::max(1, viewport()->width() - TextLeft());
    // The caret and one cell after it are kept inside the room right of the gutter.
    if (x < h->value())
        h->setValue(qFloor(x));
    else if (x + CharWidth > h->value() + room)
        h->setValue(qCeil(x + CharWidth - room));
}

// ---- caret and selection ---------------------------------------------------------------------

TTextEditor::TPos TTextEditor::Clamp(TPos pos) const
{
    // The line first, then the column within that clamped line's length.
    pos.Line = std::clamp(pos.Line, 0, LineStore.Count() - 1);
    pos.Col = std::clamp(pos.Col, 0, LineStore.Length(pos.Line));
    return pos;
}

void TTextEditor::CaretChanged(bool selectionChanged)
{
    // Each caret move shows the caret and restarts the blink, so it stays visible while moving;
    // the timer runs only with focus.
    CaretShown = true;
    if (hasFocus())
        Blink->start();
    viewport()->update();
    emit CaretMoved();
    if (selectionChanged)
        emit SelectionChanged();
}

void TTextEditor::SetCaret(TPos pos, bool keepAnchor)
{
    // Taken before the move so that dropping a selection also emits SelectionChanged.
    const bool hadSelection = HasSelection();
    CaretPos = Clamp(pos);
    if (!keepAnchor)
        AnchorPos = CaretPos;
    // Any jump forgets the vertical goal; keyPressEvent's Up and Down put it back afterwards.
    WantedX = -1;
    EnsureCaretVisible();
    CaretChanged(hadSelection || HasSelection());
}

void TTextEditor::MoveToEnd(bool keepAnchor)
{
    const int last = LineStore.Count() - 1;
    SetCaret({last, LineStore.Length(last)}, keepAnchor);
}

void TTextEditor::Select(TPos anchor, TPos caret)
{
    // The caret may come before the anchor, as backward search makes it; both are clamped into the
    // text.
    AnchorPos = Clamp(anchor);
    CaretPos = Clamp(caret);
    WantedX = -1;
    EnsureCaretVisible();
    CaretChanged(true);
}

void TTextEditor::SelectAll()
{
    const int last = LineStore.Count() - 1;
    Select({0, 0}, {last, LineStore.Length(last)});
}

QString TTextEditor::SelectedText() const
{
    return TextBetween(SelectionStart(), SelectionEnd());
}

int TTextEditor::CaretColumn() const
{
    const QString text = LineStore.Text(CaretPos.Line);
    int column = 0;
    // Tabs jump to the next multiple of Tab: with Tab 4, text "\tab" and column 2 the tab gives 4,
    // 'a' gives 5, and 6 is returned (1-based).
    for (int i = 0; i < CaretPos.Col && i < text.size(); ++i)
        column = text[i] == QLatin1Char('\t') ? (column / Tab + 1) * Tab : column + 1;
    return column + 1;
}

void TTextEditor::GoToLine(int line)
{
    // Input is 1-based and clamped into the text; the view puts the target about a third of a page
    // from the top, and the scroll bar clamps that at either end.
    const int target = std::clamp(line - 1, 0, LineStore.Count() - 1);
    CaretPos = AnchorPos = TPos{target, 0};
    WantedX = -1;
    verticalScrollBar()->setValue(target - VisibleLineCount() / 3);
    horizontalScrollBar()->setValue(0);
    CaretChanged(true);
}

TTextEditor::TPos TTextEditor::WordLeft(TPos pos) const
{
    // From column 0 the move goes to the end of the previous line, or stays at the very start.
    if (pos.Col == 0)
        return pos.Line > 0 ? TPos{pos.Line - 1, LineStore.Length(pos.Line - 1)} : pos;
    const QString text = LineStore.Text(pos.Line);
    int i = pos.Col;
    // Spaces left of the caret first, then a whole word or a single other character: in "foo  bar"
    // column 5 goes to 3, then over "foo" to 0.
    while (i > 0 && text[i - 1].isSpace())
        --i;
    if (i > 0 && IsWordChar(text[i - 1]))
        while (i > 0 && IsWordChar(text[i - 1]))
            --i;
    else if (i > 0)
        --i;
    return {pos.Line, i};
}

TTextEditor::TPos TTextEditor::WordRight(TPos pos) const
{
    const QString text = LineStore.Text(pos.Line);
    // From a line's end the move goes to the start of the next line, or stays on the last line.
    if (pos.Col >= text.size())
        return pos.Line + 1 < LineStore.Count() ? TPos{pos.Line + 1, 0} : pos;
    int i = pos.Col;
    // The word or a single other character first, then the spaces after it, so the caret lands on
    // the next word: in "foo  bar" column 0 goes to 3, then to 5.
    if (IsWordChar(text[i]))
        while (i < text.size() && IsWordChar(text[i]))
            ++i;
    else
        ++i;
    while (i < text.size() && text[i].isSpace())
        ++i;
    return {pos.Line, i};
}

// ---- editing --------------------------------------------------------------------------------

QString TTextEditor::TextBetween(TPos a, TPos b) const
{
    // a must not come after b; lines are joined by '\n' whatever their stored line ends.
    if (a.Line == b.Line)
        return LineStore.Text(a.Line).mid(a.Col, b.Col - a.Col);
    QString out = LineStore.Text(a.Line).mid(a.Col);
    for (int l = a.Line + 1; l < b.Line; ++l)
        out += QLatin1Char('\n') + LineStore.Text(l);
    out += QLatin1Char('\n') + LineStore.Text(b.Line).left(b.Col);
    return out;
}

TTextEditor::TPos TTextEditor::EndOf(TPos from, const QString& text) const
{
    // Where text inserted at from ends: from (3,5) "ab\ncd" ends at (4,2) and "xy" at (3,7).
    const qsizetype lastBreak = text.lastIndexOf(QLatin1Char('\n'));
    if (lastBreak < 0)
        return {from.Line, from.Col + static_cast<int>(text.size())};
    return {from.Line + static_cast<int>(text.count(QLatin1Char('\n'))), static_cast<int>(text.size() - lastBreak - 1)};
}

std::vector<TLineStore::TEol> TTextEditor::EolsBetween(int first, int last) const
{
    // The line ends of lines first..last-1, those inside a stretch from line first to line last;
    // none when both are the same line.
    std::vector<TLineStore::TEol> eols;
    for (int l = first; l < last; ++l)
        eols.push_back(LineStore.Eol(l));
    return eols;
}

TTextEditor::TPos TTextEditor::Replace(TPos a, TPos b, const QString& text, const std::vector<TLineStore::TEol>* eols)
{
    // text holds '\n' only. The first line keeps its place; the line end after the replaced
    // stretch stays the one of line b; the line ends inside text are the given ones (undo
    // and redo give back those they took away), else the text's own line end.
    const QString head = LineStore.Text(a.Line).left(a.Col);
    // Head, tail and the last line end are taken before the store is changed below.
    const QString tail = LineStore.Text(b.Line).mid(b.Col);
    const TLineStore::TEol lastEol = LineStore.Eol(b.Line);
    const QStringList parts = text.split(QLatin1Char('\n'));
    const int removed = b.Line - a.Line;
    const int added = static_cast<int>(parts.size()) - 1;
    const int common = std::min(removed, added);
    // Lines a .. a+common keep their slots; the rest are removed or inserted.
    if (removed > common) {
        LineStore.Remove(a.Line + common + 1, removed - common);
        Lazy->Removed(a.Line + common + 1, removed - common);
    } else if (added > common) {
        std::vector<QString> texts(static_cast<size_t>(added - common));
        // Inserted lines get placeholder texts and line ends; the loop below sets both.
        std::vector<TLineStore::TEol> eols(texts.size(), LineStore.NewLineEol());
        LineStore.Insert(a.Line + common + 1, texts, eols);
        Lazy->Inserted(a.Line + common + 1, added - common);
    }
    for (int i = 0; i <= added; ++i) {
        QString line = parts[i];
        if (i == 0)
            line.prepend(head);
        if (i == added)
            line.append(tail);
        LineStore.SetText(a.Line + i, line);
        // The last line keeps line b's line end, others take the caller's by index, else the
        // store's line end for new lines.
        TLineStore::TEol eol = LineStore.NewLineEol();
        if (i == added)
            eol = lastEol;
        else if (eols && static_cast<size_t>(i) < eols->size())
            eol = (*eols)[static_cast<size_t>(i)];
        LineStore.SetEol(a.Line + i, eol);
    }
    // Reported after the removal or insertion, so a.Line refers to the store as it now is.
    Lazy->Changed(a.Line);
    UpdateScrollBars();
    // The end of the inserted text, as EndOf(a, text) would give: the last part's length, plus
    // a.Col when no line break moved it to a new line.
    return {a.Line + added, static_cast<int>(parts.last().size()) + (added == 0 ? a.Col : 0)};
}

void TTextEditor::Edit(const QString& input, bool typing)
{
    if (ReadOnly)
        return;
    QString text = input;
    // CR LF first, then lone CR, so CR LF becomes one break rather than two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const TPos a = SelectionStart(), b = SelectionEnd();
    // No selection and nothing to insert leaves no step.
    if (a == b && text.isEmpty())
        return;
    TStep step;
    step.From = a;
    step.Removed = TextBetween(a, b);
    step.Inserted = text;
    step.CaretBefore = CaretPos;
    step.AnchorBefore = AnchorPos;
    // Only insertions at a bare caret without line breaks can merge, so a merged step never has
    // line ends to keep.
    step.Typing = typing && a == b && !text.contains(QLatin1Char('\n'));
    // The removed line ends must be read before Replace overwrites them, the inserted ones after
    // it.
    step.RemovedEols = EolsBetween(a.Line, b.Line);
    const TPos end = Replace(a, b, text);
    step.InsertedEols = EolsBetween(a.Line, end.Line);
    // Characters typed one after the other undo together.
    bool merged = false;
    if (step.Typing && !UndoSteps.empty()) {
        TStep& last = UndoSteps.back();
        // Merges when the last step was typing, removed nothing and ended where this one starts:
        // "a" at (0,0) then "b" at (0,1) become one step inserting "ab". InsertedEols stays empty
        // for both, so it needs no update.
        if (last.Typing && last.Removed.isEmpty() && EndOf(last.From, last.Inserted) == a) {
            last.Inserted += text;
            merged = true;
        }
    }
    if (!merged)
        UndoSteps.push_back(step);
    // A new edit ends the redo history.
    RedoSteps.clear();
    CaretPos = AnchorPos = end;
    WantedX = -1;
    EnsureCaretVisible();
    emit TextChanged();
    emit UndoRedoChanged();
    CaretChanged(true);
}

void TTextEditor::InsertText(const QString& text)
{
    Edit(text, false);
}

void TTextEditor::ApplyStep(const TStep& step, bool undo)
{
    if (undo) {
        // Undo replaces the inserted stretch with the removed text and its line ends and puts back
        // the old caret and anchor; redo does the reverse and collapses the selection at the
        // inserted text's end.
        Replace(step.From, EndOf(step.From, step.Inserted), step.Removed, &step.RemovedEols);
        CaretPos = step.CaretBefore;
        AnchorPos = step.AnchorBefore;
    } else {
        CaretPos = AnchorPos = Replace(step.From, EndOf(step.From, step.Removed), step.Inserted, &step.InsertedEols);
    }
    // Both are clamped into the text as it now is.
    CaretPos = Clamp(CaretPos);
    AnchorPos = Clamp(AnchorPos);
    WantedX = -1;
    EnsureCaretVisible();
    emit TextChanged();
    emit UndoRedoChanged();
    CaretChanged(true);
}

void TTextEditor::Undo()
{
    if (ReadOnly || UndoSteps.empty())
        return;
    TStep step = UndoSteps.back();
    UndoSteps.pop_back();
    // A step moved to redo, and back to undo by Redo, no longer counts as typing, so later typing
    // never merges into it.
    step.Typing = false;
    RedoSteps.push_back(step);
    ApplyStep(step, true);
}

void TTextEditor::Redo()
{
    if (ReadOnly || RedoSteps.empty())
        return;
    TStep step = RedoSteps.back();
    RedoSteps.pop_back();
    UndoSteps.push_back(step);
    ApplyStep(step, false);
}

bool TTextEditor::CanPaste() const
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // Needs a writable editor and text on the clipboard.
    return !ReadOnly && data && data->hasText();
}

void TTextEditor::Copy() const
{
    if (HasSelection())
        QApplication::clipboard()->setText(SelectedText());
}

void TTextEditor::Cut()
{
    if (ReadOnly || !HasSelection())
        return;
    Copy();
    // The copy goes first, then an empty Edit removes the selection as one undo step.
    Edit(QString(), false);
}

void TTextEditor::Paste()
{
    if (ReadOnly)
        return;
    const QString text = QApplication::clipboard()->text();
    // Edit turns the clipboard's line breaks into '\n'.
    if (!text.isEmpty())
        Edit(text, false);
}

void TTextEditor::SetReadOnly(bool readOnly)
{
    ReadOnly = readOnly;
    // Input method composition is turned off too; Edit, Undo, Redo and the editing keys check
    // ReadOnly on their own.
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
}

// ---- search -----------------------------------------------------------------------------------

bool TTextEditor::FindNext(const QString& text, bool matchCase, bool wholeWord)
{
    return Find(text, matchCase, wholeWord, true);
}

bool TTextEditor::FindPrevious(const QString& text, bool matchCase, bool wholeWord)
{
    return Find(text, matchCase, wholeWord, false);
}

bool TTextEditor::Find(const QString& text, bool matchCase, bool wholeWord, bool forward)
{
    // Forward from the selection's end, backward from its start, so repeating a search passes over
    // the match just selected.
    TPos from = forward ? SelectionEnd() : SelectionStart();
    // The selection collapses to that point even when the search then fails or is refused.
    if (HasSelection())
        SetCaret(from);
    // Empty and multi-line patterns find nothing.
    if (text.isEmpty() || text.contains(QLatin1Char('\n')))
        return false;
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Whole word: the characters just before and after the match are line edges or non-word
    // characters.
    auto whole = [&](const QString& line, qsizetype at) {
        return !wholeWord || ((at == 0 || !IsWordChar(line[at - 1])) &&
                              (at + text.size() >= line.size() || !IsWordChar(line[at + text.size()])));
    };
    const int count = LineStore.Count();
    // Line by line from the starting line to the last or the first line, without wrapping.
    for (int l = from.Line; forward ? l < count : l >= 0; forward ? ++l : --l) {
        const QString line = LineStore.Text(l);
        if (forward) {
            // On the starting line from its column, else from 0; the next try starts one past the
            // last, so overlapping matches are tried too.
            for (qsizetype at = line.indexOf(text, l == from.Line ? from.Col : 0, cs); at >= 0;
                 at = line.indexOf(text, at + 1, cs))
                if (whole(line, at)) {
                    Select({l, static_cast<int>(at)}, {l, static_cast<int>(at + text.size())});
                    return true;
                }
        } else {
            // A backward match must end at or before the starting column: column 10 and a
            // 3-character pattern allow starts up to 7; a negative limit skips that line.
            const qsizetype limit = l == from.Line ? from.Col - text.size() : line.size();
            if (limit < 0)
                continue;
            for (qsizetype at = line.lastIndexOf(text, limit, cs); at >= 0;
                 at = at > 0 ? line.lastIndexOf(text, at - 1, cs) : -1)
                if (whole(line, at)) {
                    // Anchor at the end, caret at the start, so the next backward search starts
                    // before this match.
                    Select({l, static_cast<int>(at + text.size())}, {l, static_cast<int>(at)});
                    return true;
                }
        }
    }
    return false;
}

// ---- painting ------------------------------------------------------------------------------

void TTextEditor::PaintGutter(QPainter& painter, const QRect& area, int first, int last)
{
    const int width = GutterWidth();
    // Only the rows of the painted area are filled; the separator is the gutter's last pixel
    // column.
    painter.fillRect(QRect(0, area.top(), width, area.height()), QColor(0xF0, 0xF0, 0xF0));
    painter.setPen(QColor(0xA0, 0xA0, 0xA0));
    painter.drawLine(width - 1, area.top(), width - 1, area.bottom());
    painter.setFont(Fonts[0]);
    painter.setPen(QColor(0x60, 0x60, 0x60));
    const int right = width - 1 - GutterPadding;
    for (int l = first; l <= last; ++l) {
        const int y = (l - FirstVisibleLine()) * LineHeight;
        // Numbers are 1-based and right-aligned GutterPadding pixels left of the separator.
        painter.drawText(0, y, right, LineHeight, Qt::AlignRight | Qt::AlignVCenter, QString::number(l + 1));
    }
}

void TTextEditor::PaintLine(QPainter& painter, int line, int y, const QRect& area)
{
    const QString text = LineStore.Text(line);
    const std::vector<qreal> xs = XPositions(text);
    const qreal left = TextLeft() - horizontalScrollBar()->value();
    const QColor textColor = palette().color(QPalette::Text);
    // Starts at TextLeft, not at the scrolled left edge, so the band stays put while scrolling and
    // stays out of the gutter. Later fills (selection, span backgrounds) and the text are drawn
    // over it.
    if (line == CaretPos.Line)
        painter.fillRect(QRect(TextLeft(), y, area.right() - TextLeft() + 1, LineHeight), ActiveLineColor());

    // The selection on this line, with the line end when the selection goes on past it.
    const TPos s = SelectionStart(), e = SelectionEnd();
    // Selected columns on this line, -1 when none.
    int selFrom = -1, selTo = -1;
    if (s != e && line >= s.Line && line <= e.Line) {
        selFrom = line == s.Line ? s.Col : 0;
        selTo = line == e.Line ? e.Col : static_cast<int>(text.size());
        qreal x1 = left + xs[static_cast<size_t>(selFrom)], x2 = left + xs[static_cast<size_t>(selTo)];
        // The line end shows as one extra cell when the selection goes on to the next line.
        if (line < e.Line)
            x2 += CharWidth;
        painter.fillRect(QRectF(x1, y, x2 - x1, LineHeight), palette().color(QPalette::Highlight));
    }

    // Only the characters that fall in the painted area are drawn.
    const qreal visibleFrom = area.left() - left - CharWidth * 2, visibleTo = area.right() - left + CharWidth * 2;
    std::vector<TSpan> spans = SpansFor(line);
    // A line without spans is drawn as one plain span.
    if (spans.empty() && !text.isEmpty()) {
        TSpan plain;
        plain.Length = static_cast<int>(text.size());
        spans.push_back(plain);
    }
    for (const TSpan& span : spans) {
        // Split at the selection's edges, so that selected text takes the selection's colour.
        int cuts[4] = {span.Start, span.Start + span.Length, span.Start + span.Length, span.Start + span.Length};
        int n = 1;
        for (int c : {selFrom, selTo})
            if (c > span.Start && c < span.Start + span.Length)
                cuts[n++] = c;
        std::sort(cuts + 1, cuts + n);
        cuts[n] = span.Start + span.Length;
        for (int k = 0; k < n; ++k) {
            int from = cuts[k];
            const int to = cuts[k + 1];
            if (to <= from || xs[static_cast<size_t>(to)] < visibleFrom || xs[static_cast<size_t>(from)] > visibleTo)
                continue;
            // Each piece lies wholly inside or outside the selection, so its start decides.
            const bool selected = selFrom >= 0 && from >= selFrom && from < selTo;
            if (span.Back.isValid() && !selected)
                painter.fillRect(QRectF(left + xs[static_cast<size_t>(from)], y,
                                        xs[static_cast<size_t>(to)] - xs[static_cast<size_t>(from)], LineHeight),
                                 span.Back);
            // Bit 1 bold, bit 2 italic, matching the four fonts set in changeEvent.
            QFont f = Fonts[(span.Bold ? 1 : 0) + (span.Italic ? 2 : 0)];
            if (span.Underline || span.StrikeOut) {
                f.setUnderline(span.Underline);
                f.setStrikeOut(span.StrikeOut);
            }
            painter.setFont(f);
            painter.setPen(selected ? palette().color(QPalette::HighlightedText)
                                    : (span.Fore.isValid() ? span.Fore : textColor));
            // Runs of text between tabs, each at its own x.
            while (from < to) {
                // Each run starts at its own x from XPositions, so tab widths come from there and
                // not from the font; the tabs themselves are never drawn.
                const qsizetype tab = text.indexOf(QLatin1Char('\t'), from);
                const int stop = tab < 0 || tab >= to ? to : static_cast<int>(tab);
                if (stop > from)
                    painter.drawText(QPointF(left + xs[static_cast<size_t>(from)], y + Ascent),
                                     text.mid(from, stop - from));
                // Skips the tab; when the run reached the piece's end this passes it and ends the
                // loop.
                from = stop + 1;
            }
        }
    }

    // A 2-pixel bar at the caret's column, clamped to the line's length, drawn only in the blink's
    // visible phase and with focus.
    if (line == CaretPos.Line && CaretShown && hasFocus()) {
        const qreal x = left + xs[static_cast<size_t>(std::min<qsizetype>(CaretPos.Col, text.size()))];
        painter.fillRect(QRectF(x, y, 2, LineHeight), textColor);
    }
}

void TTextEditor::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect area = event->rect();
    painter.fillRect(area, palette().color(QPalette::Base));
    // Only the lines that meet the dirty rectangle are painted.
    const int first = FirstVisibleLine() + area.top() / std::max(1, LineHeight);
    const int last = std::min(LineStore.Count() - 1, FirstVisibleLine() + area.bottom() / std::max(1, LineHeight));
    painter.save();
    // Clipped from TextMargin left of the text, so text scrolled left never covers the gutter; the
    // gutter is painted last, after the clip is restored.
    painter.setClipRect(QRect(TextLeft() - TextMargin, area.top(), area.right(), area.height()));
    for (int l = first; l <= last; ++l)
        PaintLine(painter, l, (l - FirstVisibleLine()) * LineHeight, area);
    // The right edge line sits RightEdgeColumn cells into the text and moves with horizontal
    // scrolling.
    const qreal edge = TextLeft() - horizontalScrollBar()->value() + RightEdgeColumn * CharWidth;
    painter.setPen(RightEdgeColor());
    painter.drawLine(QPointF(edge, area.top()), QPointF(edge, area.bottom() + 1));
    painter.restore();
    PaintGutter(painter, area, first, last);
    emit Painted();
}

void TTextEditor::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The page sizes of both scroll bars depend on the viewport's size.
    UpdateScrollBars();
}

void TTextEditor::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        const QFont& f = font();
        // Fonts 0..3 are plain, bold, italic, and bold italic.
        Fonts[0] = f;
        Fonts[1] = f;
        Fonts[1].setBold(true);
        Fonts[2] = f;
        Fonts[2].setItalic(true);
        Fonts[3] = Fonts[1];
        Fonts[3].setItalic(true);
        const QFontMetricsF fm(f);
        // Every ASCII character takes the width of 'M', at least 1 pixel; LineHeight is at least 1
        // too, so it can divide.
        CharWidth = std::max<qreal>(1, fm.horizontalAdvance(QLatin1Char('M')));
        LineHeight = std::max(1, qCeil(fm.height()));
        // Rounded up, it is the baseline's offset from a line's top in PaintLine.
        Ascent = qCeil(fm.ascent());
        UpdateScrollBars();
        viewport()->update();
    }
}

void TTextEditor::SetEditorFont(const QFont& font)
{
    QFont f = font;
    // A family that is not installed is replaced by the system's fixed font.
    if (!QFontDatabase::families().contains(f.family(), Qt::CaseInsensitive)) {
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // The system's fixed font may be an alias that this font database does not resolve
        // to a fixed-pitch face: then the first installed fixed-pitch family serves.
        if (!QFontInfo(fixed).fixedPitch()) {
            const QStringList families = QFontDatabase::families();
            for (const QString& family : families)
                if (QFontDatabase::isFixedPitch(family)) {
                    fixed.setFamily(family);
                    break;
                }
        }
        // The requested point size is kept, 10 when it was given in pixels (pointSizeF then gives
        // -1); bold, italic, underline and strike-out carry over.
        fixed.setPointSizeF(f.pointSizeF() > 0 ? f.pointSizeF() : 10);
        fixed.setBold(f.bold());
        fixed.setItalic(f.italic());
        fixed.setUnderline(f.underline());
        fixed.setStrikeOut(f.strikeOut());
        f = fixed;
    }
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    setFont(f);
    QEvent change(QEvent::FontChange);
    changeEvent(&change); // also when the font compares equal to the one before
}

void TTextEditor::SetTabWidth(int columns)
{
    // At least 1 column; XPositions, CaretColumn and the scroll range all use it.
    Tab = std::max(1, columns);
    UpdateScrollBars();
    viewport()->update();
}

// ---- keyboard and mouse ------------------------------------------------------------------------

bool TTextEditor::event(QEvent* event)
{
    // Tab is typed into the text, not a move of the focus.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab and Backtab would move the focus in the base class, so they go to keyPressEvent
        // first; with Ctrl the base class handles them.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && !(key->modifiers() & Qt::ControlModifier)) {
            keyPressEvent(key);
            return true;
        }
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // The editing keys stay with the editor even where a window binds them.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Paste) ||
            key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
            key->matches(QKeySequence::SelectAll)) {
            // Accepting the override makes the key arrive as a key press here instead of
            // triggering the window's shortcut.
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void TTextEditor::keyPressEvent(QKeyEvent* e)
{
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    // Shift extends the selection. SetCaret forgets WantedX, so Up and Down put it back.
    auto move = [&](TPos to, bool keepWanted = false) {
        const qreal wanted = WantedX;
        SetCaret(to, shift);
        if (keepWanted)
            WantedX = wanted;
    };
    // The first vertical move takes the caret's x as the goal and later ones keep it, so the caret
    // returns to its column after crossing shorter lines: from x 80, Down to a 3-character line
    // goes to its end, the next Down back to x 80.
    auto vertical = [&](int lines) {
        if (WantedX < 0)
            WantedX = XOf(CaretPos.Line, CaretPos.Col);
        const int target = std::clamp(CaretPos.Line + lines, 0, LineStore.Count() - 1);
        const qreal wanted = WantedX;
        move({target, ColAtX(LineStore.Text(target), wanted)}, true);
        WantedX = wanted;
    };
    // Platform key sequences are checked before the plain keys.
    if (e->matches(QKeySequence::Copy))
        Copy();
    else if (e->matches(QKeySequence::Cut))
        Cut();
    else if (e->matches(QKeySequence::Paste))
        Paste();
    else if (e->matches(QKeySequence::Undo))
        Undo();
    else if (e->matches(QKeySequence::Redo))
        Redo();
    else if (e->matches(QKeySequence::SelectAll))
        SelectAll();
    else
        switch (e->key()) {
        case Qt::Key_Left:
            // With a selection and no Shift, Left collapses to the selection's start, Right to its
            // end.
            if (HasSelection() && !shift)
                move(SelectionStart());
            else if (ctrl)
                move(WordLeft(CaretPos));
            else if (CaretPos.Col > 0) {
                const QString t = LineStore.Text(CaretPos.Line);
                int c = CaretPos.Col - 1;
                // Steps over a surrogate pair as one character.
                if (c > 0 && t[c].isLowSurrogate())
                    --c;
                move({CaretPos.Line, c});
            } else if (CaretPos.Line > 0)
                move({CaretPos.Line - 1, LineStore.Length(CaretPos.Line - 1)});
            break;
        case Qt::Key_Right:
            if (HasSelection() && !shift)
                move(SelectionEnd());
            else if (ctrl)
                move(WordRight(CaretPos));
            else if (CaretPos.Col < LineStore.Length(CaretPos.Line)) {
                const QString t = LineStore.Text(CaretPos.Line);
                int c = CaretPos.Col + 1;
                if (c < t.size() && t[c].isLowSurrogate())
                    ++c;
                move({CaretPos.Line, c});
            } else if (CaretPos.Line + 1 < LineStore.Count())
                move({CaretPos.Line + 1, 0});
            break;
        case Qt::Key_Up:
            // Ctrl+Up and Ctrl+Down scroll one line without moving the caret.
            if (ctrl)
                verticalScrollBar()->setValue(verticalScrollBar()->value() - 1);
            else
                vertical(-1);
            break;
        case Qt::Key_Down:
            if (ctrl)
                verticalScrollBar()->setValue(verticalScrollBar()->value() + 1);
            else
                vertical(1);
            break;
        case Qt::Key_PageUp:
            // The view scrolls a page, clamped at the range, then the caret moves a page keeping
            // its x goal.
            verticalScrollBar()->setValue(verticalScrollBar()->value() - VisibleLineCount());
            vertical(-VisibleLineCount());
            break;
        case Qt::Key_PageDown:
            verticalScrollBar()->setValue(verticalScrollBar()->value() + VisibleLineCount());
            vertical(VisibleLineCount());
            break;
        case Qt::Key_Home:
            if (ctrl)
                move({0, 0});
            else {
                // First to the first non-blank character, then to the start of the line.
                const QString t = LineStore.Text(CaretPos.Line);
                int indent = 0;
                while (indent < t.size() && (t[indent] == QLatin1Char(' ') || t[indent] == QLatin1Char('\t')))
                    ++indent;
                // On a line of blanks only, the indent is the line's length.
                move({CaretPos.Line, CaretPos.Col == indent ? 0 : indent});
            }
            break;
        case Qt::Key_End:
            if (ctrl)
                move({LineStore.Count() - 1, LineStore.Length(LineStore.Count() - 1)});
            else
                move({CaretPos.Line, LineStore.Length(CaretPos.Line)});
            break;
        // Without a selection the anchor is put where deleting should reach back to, and an empty
        // Edit removes the stretch; at a line's start that joins it to the previous line, at (0,0)
        // nothing happens.
        case Qt::Key_Backspace:
            if (ReadOnly)
                break;
            if (!HasSelection()) {
                TPos to = CaretPos;
                if (ctrl)
                    to = WordLeft(CaretPos);
                else if (CaretPos.Col > 0) {
                    to.Col = CaretPos.Col - 1;
                    if (to.Col > 0 && LineStore.Text(to.Line)[to.Col].isLowSurrogate())
                        --to.Col;
                } else if (CaretPos.Line > 0)
                    to = {CaretPos.Line - 1, LineStore.Length(CaretPos.Line - 1)};
                if (to == CaretPos)
                    break;
                AnchorPos = to;
            }
            Edit(QString(), false);
            break;
        case Qt::Key_Delete:
            if (ReadOnly)
                break;
            // Shift+Delete cuts the selection.
            if (shift && HasSelection()) {
                Cut();
                break;
            }
            // Deletes forward the same way: a character, a surrogate pair, a word with Ctrl, or at
            // a line's end the line break.
            if (!HasSelection()) {
                TPos to = CaretPos;
                if (ctrl)
                    to = WordRight(CaretPos);
                else if (CaretPos.Col < LineStore.Length(CaretPos.Line)) {
                    to.Col = CaretPos.Col + 1;
                    const QString t = LineStore.Text(to.Line);
                    if (to.Col < t.size() && t[to.Col].isLowSurrogate())
                        ++to.Col;
                } else if (CaretPos.Line + 1 < LineStore.Count())
                    to = {CaretPos.Line + 1, 0};
                if (to == CaretPos)
                    break;
                AnchorPos = to;
            }
            Edit(QString(), false);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Replace gives the new line the store's line end for new lines.
            Edit(QStringLiteral("\n"), false);
            break;
        case Qt::Key_Tab:
            // Typed tabs merge into one undo step with the typing around them.
            Edit(QStringLiteral("\t"), true);
            break;
        case Qt::Key_Backtab:
            break;
        case Qt::Key_Insert:
            if (shift)
                Paste();
            else if (ctrl)
                Copy();
            break;
        default: {
            const QString text = e->text();
            // Printable text without Ctrl or Alt is typed; other keys are ignored so a parent can
            // take them.
            if (!text.isEmpty() && !ctrl && !(e->modifiers() & Qt::AltModifier) && text[0].isPrint()) {
                Edit(text, true);
                break;
            }
            e->ignore();
            return;
        }
        }
    e->accept();
}

void TTextEditor::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(e);
        return;
    }
    // A gutter click selects the whole line with its line end, up to the next line's start; on the
    // last line up to its end.
    if (e->position().x() < GutterWidth()) {
        // A click in the gutter selects the line.
        const TPos at = HitTest(e->position().toPoint());
        const TPos next = at.Line + 1 < LineStore.Count() ? TPos{at.Line + 1, 0} : TPos{at.Line, LineStore.Length(at.Line)};
        Select({at.Line, 0}, next);
        return;
    }
    Dragging = true;
    // Shift keeps the anchor and extends the selection.
    SetCaret(HitTest(e->position().toPoint()), e->modifiers() & Qt::ShiftModifier);
}

void TTextEditor::mouseMoveEvent(QMouseEvent* e)
{
    if (Dragging && (e->buttons() & Qt::LeftButton))
        SetCaret(HitTest(e->position().toPoint()), true);
}

void TTextEditor::mouseReleaseEvent(QMouseEvent* e)
{
    Dragging = false;
    // A middle click pastes the primary selection at the clicked point.
    if (e->button() == Qt::MiddleButton && !ReadOnly) {
        const QString text = QApplication::clipboard()->text(QClipboard::Selection);
        if (!text.isEmpty()) {
            SetCaret(HitTest(e->position().toPoint()));
            Edit(text, false);
        }
    }
    // After any release the selection goes to the primary selection where the platform has one.
    if (HasSelection() && QApplication::clipboard()->supportsSelection())
        QApplication::clipboard()->setText(SelectedText(), QClipboard::Selection);
}

void TTextEditor::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const TPos at = HitTest(e->position().toPoint());
    const QString t = LineStore.Text(at.Line);
    // Spreads both ways over word characters: "foo bar" column 5 selects 4..7. Off a word it
    // selects one character; at a line's end it selects nothing.
    int a = at.Col, b = at.Col;
    while (a > 0 && IsWordChar(t[a - 1]))
        --a;
    while (b < t.size() && IsWordChar(t[b]))
        ++b;
    if (a == b && b < t.size())
        ++b;
    Select({at.Line, a}, {at.Line, b});
}

void TTextEditor::focusInEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusInEvent(e);
    // Caret shown at once and blinking while focused; without focus PaintLine draws no caret.
    CaretShown = true;
    Blink->start();
    viewport()->update();
}

void TTextEditor::focusOutEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusOutEvent(e);
    Blink->stop();
    viewport()->update();
}

void TTextEditor::inputMethodEvent(QInputMethodEvent* e)
{
    // Committed text is inserted as typing, so it can merge with the typed characters before it.
    if (!e->commitString().isEmpty())
        Edit(e->commitString(), true);
    // The composing text is only kept in Preedit.
    Preedit = e->preeditString();
    e->accept();
}

QVariant TTextEditor::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImCursorRectangle: {
        // The same place and size as the caret PaintLine draws.
        const int y = (CaretPos.Line - FirstVisibleLine()) * LineHeight;
        const qreal x = TextLeft() - horizontalScrollBar()->value() + XOf(CaretPos.Line, CaretPos.Col);
        return QRect(qRound(x), y, 2, LineHeight);
    }
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        // A UTF-16 column in the surrounding text, which is the caret's line.
        return CaretPos.Col;
    case Qt::ImSurroundingText:
        return LineStore.Text(CaretPos.Line);
    case Qt::ImEnabled:
        return !ReadOnly;
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}
