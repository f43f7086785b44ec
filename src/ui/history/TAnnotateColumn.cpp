#include "ui/history/TAnnotateColumn.h"

#include "ui/editor/TTextEditor.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

namespace {

constexpr int Padding = 4;

} // namespace

TAnnotateColumn::TAnnotateColumn(TTextEditor* editor, std::vector<TCheckIn> checkIns,
                                 std::vector<int> lineCheckIns, QWidget* parent)
    : QWidget(parent), Editor(editor), EditorViewport(editor->viewport()), CheckIns(std::move(checkIns)),
      Lines(std::move(lineCheckIns))
{
    setObjectName(QStringLiteral("pnlCheckIns"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The rows follow the editor's: repainted whenever its text area is.
    connect(editor, &TTextEditor::Painted, this, [this] { update(); });
    connect(editor->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // A double-click on a line of the text asks for its check-in too.
    EditorViewport->installEventFilter(this);
}

bool TAnnotateColumn::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && watched == EditorViewport && isVisible()) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (const TCheckIn* checkIn = CheckInOfLine(Editor->LineAtY(at.y()))) {
            emit CheckInActivated(checkIn->Position, checkIn->Date);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

const TAnnotateColumn::TCheckIn* TAnnotateColumn::CheckInOfLine(int line) const
{
    if (line < 0 || line >= static_cast<int>(Lines.size()))
        return nullptr;
    const int entry = Lines[static_cast<size_t>(line)];
    return entry >= 0 && entry < static_cast<int>(CheckIns.size()) ? &CheckIns[static_cast<size_t>(entry)] : nullptr;
}

QString TAnnotateColumn::CheckInText(const TCheckIn& checkIn)
{
    return QStringLiteral("%1  %2  %3")
        .arg(checkIn.Index, 4)
        .arg(QString::fromStdString(platform::FormatDateTime(checkIn.Date)), checkIn.Comment);
}

QSize TAnnotateColumn::sizeHint() const
{
    // Room for the index, the time and about two dozen characters of comment.
    const QFontMetrics fm(Editor->font());
    const int width = fm.horizontalAdvance(QStringLiteral("9999  00 Mmm 0000 00:00:00  ")) +
                      24 * fm.averageCharWidth() + 2 * Padding;
    return QSize(width, Editor->sizeHint().height());
}

int TAnnotateColumn::ViewportOffset() const
{
    // The column and the editor are siblings: their common ground is the screen.
    return mapFromGlobal(Editor->viewport()->mapToGlobal(QPoint(0, 0))).y();
}

int TAnnotateColumn::LineAt(int y) const
{
    const QPoint inViewport = QPoint(0, y - ViewportOffset());
    if (inViewport.y() < 0 || inViewport.y() >= Editor->viewport()->height())
        return -1;
    return Editor->LineAtY(inViewport.y()); // -1 below the last line
}

void TAnnotateColumn::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const QColor base = palette().color(QPalette::Window);
    const QColor alternate = palette().color(QPalette::AlternateBase);
    p.fillRect(event->rect(), base);
    p.setFont(Editor->font());
    const QWidget* viewport = Editor->viewport();
    const int offset = ViewportOffset();
    // Walks the editor's lines in view, top to bottom.
    const int top = Editor->FirstVisibleLine();
    for (int number = top;; ++number) {
        const QRect line = Editor->LineRect(number);
        if (line.isEmpty() || line.top() >= viewport->height())
            break; // past the last line
        const int entry = number < static_cast<int>(Lines.size()) ? Lines[static_cast<size_t>(number)] : -1;
        const int above = number > 0 && number - 1 < static_cast<int>(Lines.size())
                              ? Lines[static_cast<size_t>(number - 1)]
                              : -1;
        const QRect row(0, line.top() + offset, width(), line.height());
        // Check-ins alternate in shade by their index, so a run keeps its shade when scrolled.
        if (entry >= 0 && CheckIns[static_cast<size_t>(entry)].Index % 2 == 0)
            p.fillRect(row, alternate);
        // A run of lines of one check-in names it on its first line, and on the top row.
        if (entry >= 0 && (entry != above || number == top)) {
            p.setPen(palette().color(QPalette::WindowText));
            const QString text = QFontMetrics(Editor->font()).elidedText(CheckInText(CheckIns[static_cast<size_t>(entry)]),
                                                          Qt::ElideRight, width() - 2 * Padding);
            p.drawText(row.adjusted(Padding, 0, -Padding, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        }
    }
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(width() - 1, event->rect().top(), width() - 1, event->rect().bottom());
}

void TAnnotateColumn::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (const TCheckIn* checkIn = CheckInOfLine(LineAt(event->position().toPoint().y())))
        emit CheckInActivated(checkIn->Position, checkIn->Date);
}

bool TAnnotateColumn::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (const TCheckIn* checkIn = CheckInOfLine(LineAt(help->pos().y())))
            QToolTip::showText(help->globalPos(), CheckInText(*checkIn), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}
