#include "ui/editor/TTextEditor.h"

#include "ui/editor/TLazyHighlighting.h"
#include "ui/editor/TLineNumberGutter.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QPaintEvent>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>

namespace {
constexpr int TabWidth = 8;
}

QColor TTextEditor::ActiveLineColor()
{
    return QColor(0xFF, 0xC7, 0x8E);
}

QColor TTextEditor::RightEdgeColor()
{
    return QColor(0xC0, 0xC0, 0xC0);
}

TTextEditor::TTextEditor(QWidget* parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    Gutter = new TLineNumberGutter(this);
    Lazy = new TLazyHighlighting(document(), this);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    setPalette(pal);
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { UpdateGutterWidth(); });
    connect(this, &QPlainTextEdit::updateRequest, this, &TTextEditor::UpdateGutter);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &TTextEditor::HighlightActiveLine);
    SetEditorFont(QFont(QStringLiteral("Courier New"), 10));
    UpdateGutterWidth();
    HighlightActiveLine();
}

TTextEditor::~TTextEditor() = default;

// ---- lines -------------------------------------------------------------------------------

void TTextEditor::SetTextFrom(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    Latin1 = utf8.hasError();
    if (Latin1)
        text = QString::fromLatin1(bytes);
    CrLf = bytes.contains("\r\n");
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    setPlainText(text);
}

void TTextEditor::LoadFromBytes(const QByteArray& bytes)
{
    SetTextFrom(bytes);
    SetGutterDigits(DigitsFor(LineCount()));
}

void TTextEditor::LoadLines(const QByteArray& bytes)
{
    SetTextFrom(bytes);
}

int TTextEditor::LineCount() const
{
    if (document()->isEmpty())
        return 0;
    return document()->blockCount();
}

QStringList TTextEditor::Lines() const
{
    QStringList lines;
    if (document()->isEmpty())
        return lines;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        lines << b.text();
    return lines;
}

QByteArray TTextEditor::SaveToBytes() const
{
    QString text;
    const QString eol = CrLf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    for (const QString& line : Lines())
        text += line + eol;
    if (Latin1) {
        bool fits = true;
        for (QChar c : text)
            fits = fits && c.unicode() < 256;
        if (fits)
            return text.toLatin1();
    }
    return text.toUtf8();
}

// ---- gutter ------------------------------------------------------------------------------

int TTextEditor::DigitsFor(int lineCount)
{
    int digits = 1;
    for (int n = lineCount; n >= 10; n /= 10)
        ++digits;
    return digits;
}

void TTextEditor::SetGutterDigits(int digits)
{
    Digits = qMax(1, digits);
    UpdateGutterWidth();
}

int TTextEditor::ShownGutterDigits() const
{
    return qMax(Digits, DigitsFor(document()->blockCount()));
}

int TTextEditor::GutterWidth() const
{
    const QFontMetrics fm(font());
    return 2 * GutterPadding + 1 + ShownGutterDigits() * fm.horizontalAdvance(QLatin1Char('9'));
}

void TTextEditor::UpdateGutterWidth()
{
    setViewportMargins(GutterWidth(), 0, 0, 0);
    const QRect cr = contentsRect();
    Gutter->setGeometry(QRect(cr.left(), cr.top(), GutterWidth(), cr.height()));
    Gutter->update();
}

void TTextEditor::UpdateGutter(const QRect& rect, int dy)
{
    if (dy)
        Gutter->scroll(0, dy);
    else
        Gutter->update(0, rect.y(), Gutter->width(), rect.height());
}

void TTextEditor::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect cr = contentsRect();
    Gutter->setGeometry(QRect(cr.left(), cr.top(), GutterWidth(), cr.height()));
}

void TTextEditor::PaintLineNumbers(QPainter& painter, const QRect& rect, int right)
{
    QTextBlock block = firstVisibleBlock();
    int number = block.blockNumber();
    qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
    const int lineHeight = fontMetrics().height();
    while (block.isValid() && top <= rect.bottom()) {
        const qreal height = blockBoundingRect(block).height();
        if (block.isVisible() && top + height >= rect.top())
            painter.drawText(0, qRound(top), right, lineHeight, Qt::AlignRight | Qt::AlignVCenter,
                             QString::number(number + 1));
        block = block.next();
        top += height;
        ++number;
    }
}

// ---- highlighting and painting ------------------------------------------------------------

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

void TTextEditor::HighlightActiveLine()
{
    QTextEdit::ExtraSelection line;
    line.format.setBackground(ActiveLineColor());
    line.format.setProperty(QTextFormat::FullWidthSelection, true);
    line.cursor = textCursor();
    line.cursor.clearSelection();
    setExtraSelections({line});
}

void TTextEditor::paintEvent(QPaintEvent* event)
{
    // Highlight the blocks that this paint shows, and nothing else.
    const QRect area = event->rect();
    QTextBlock first = firstVisibleBlock();
    qreal top = blockBoundingGeometry(first).translated(contentOffset()).top();
    QTextBlock block = first, last = first;
    while (block.isValid() && top <= area.bottom()) {
        const qreal height = blockBoundingRect(block).height();
        if (top + height < area.top())
            first = block.next();
        else
            last = block;
        top += height;
        block = block.next();
    }
    if (first.isValid() && last.isValid() && first.blockNumber() <= last.blockNumber())
        Lazy->Prepare(first, last, textCursor().blockNumber());

    QPlainTextEdit::paintEvent(event);

    QPainter painter(viewport());
    const qreal x = contentOffset().x() + document()->documentMargin() +
                    RightEdgeColumn * QFontMetricsF(font()).horizontalAdvance(QLatin1Char('M'));
    painter.setPen(RightEdgeColor());
    painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom() + 1));
}

void TTextEditor::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        setTabStopDistance(TabWidth * QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')));
        UpdateGutterWidth();
    }
}

void TTextEditor::SetEditorFont(const QFont& font)
{
    QFont f = font;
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
    setTabStopDistance(TabWidth * QFontMetricsF(f).horizontalAdvance(QLatin1Char(' ')));
    UpdateGutterWidth();
}

// ---- caret and edit state -----------------------------------------------------------------

int TTextEditor::CaretLine() const
{
    return textCursor().blockNumber() + 1;
}

int TTextEditor::CaretColumn() const
{
    const QTextCursor c = textCursor();
    const QString text = c.block().text();
    const int pos = c.positionInBlock();
    int column = 0;
    for (int i = 0; i < pos && i < text.size(); ++i)
        column = text[i] == QLatin1Char('\t') ? (column / TabWidth + 1) * TabWidth : column + 1;
    return column + 1;
}

void TTextEditor::SetReadOnly(bool readOnly)
{
    setReadOnly(readOnly);
    if (readOnly)
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

bool TTextEditor::CanUndo() const
{
    return document()->isUndoAvailable();
}

bool TTextEditor::CanRedo() const
{
    return document()->isRedoAvailable();
}

bool TTextEditor::HasSelection() const
{
    return textCursor().hasSelection();
}

// ---- search ------------------------------------------------------------------------------

bool TTextEditor::FindNext(const QString& text, bool matchCase, bool wholeWord)
{
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        cursor.setPosition(cursor.selectionEnd());
        setTextCursor(cursor);
    }
    if (text.isEmpty())
        return false;
    QTextDocument::FindFlags flags;
    if (matchCase)
        flags |= QTextDocument::FindCaseSensitively;
    // A whole word is bounded by characters that are not letters, digits or underscores.
    auto isWordChar = [this](int position) {
        const QChar c = document()->characterAt(position);
        return c.isLetterOrNumber() || c == QLatin1Char('_');
    };
    int from = cursor.position();
    for (;;) {
        const QTextCursor found = document()->find(text, from, flags);
        if (found.isNull())
            return false;
        const int start = found.selectionStart(), end = found.selectionEnd();
        if (!wholeWord || ((start == 0 || !isWordChar(start - 1)) && !isWordChar(end))) {
            setTextCursor(found);
            ensureCursorVisible();
            return true;
        }
        from = start + 1;
    }
}
