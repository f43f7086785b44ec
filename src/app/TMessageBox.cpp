#include "app/TMessageBox.h"

#include "app/AppTitle.h"
#include "app/TWindowFit.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace {

TMessageBox::Answerer& CurrentAnswerer()
{
    static TMessageBox::Answerer answerer;
    return answerer;
}

QMessageBox::Icon ToQt(TMsgIcon icon)
{
    switch (icon) {
    case TMsgIcon::Information: return QMessageBox::Information;
    case TMsgIcon::Warning: return QMessageBox::Warning;
    case TMsgIcon::Question: return QMessageBox::Question;
    case TMsgIcon::Error: return QMessageBox::Critical;
    case TMsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Texts of more lines than this show their first line in the box and the rest in a list
// that scrolls, so that a box never grows past the screen.
constexpr int kMaxLines = 15;
// The height of that list, in lines.
constexpr int kListLines = 18;

// The room a box's text may take: most of the width of the box's screen.
QSize TextRoom(const QWidget& box)
{
    const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    return QSize(area.width() * 3 / 4, area.height() / 2);
}

// Puts a widget between the box's text and its buttons.
void InsertBelowText(QMessageBox& box, QWidget* widget)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    auto* buttons = box.findChild<QDialogButtonBox*>();
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!grid || !buttons || !label)
        return;
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(buttons), &row, &column, &rows, &columns);
    int labelRow = 0, labelColumn = 0, labelRows = 0, labelColumns = 0;
    grid->getItemPosition(grid->indexOf(label), &labelRow, &labelColumn, &labelRows, &labelColumns);
    grid->removeWidget(buttons);
    grid->addWidget(widget, row, labelColumn, 1, grid->columnCount() - labelColumn);
    grid->addWidget(buttons, row + 1, column, rows, columns);
}

// A box's text with its line breaks. A long line (a path, say) keeps its line up to most of
// the screen's width and wraps beyond it; a text of many lines (a list of files) shows its
// first line, and the other lines in a list that scrolls.
void SetBoxText(QMessageBox& box, const QString& text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QSize room = TextRoom(box);
    const QFontMetrics metrics(box.font());
    const QStringList lines = shown.split(QLatin1Char('\n'));
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (lines.size() > kMaxLines) {
        box.setText(lines.first());
        if (label) {
            label->setWordWrap(true);
            label->setMaximumWidth(room.width());
        }
        auto* list = new QPlainTextEdit(&box);
        list->setObjectName(QStringLiteral("memLines"));
        list->setReadOnly(true);
        list->setLineWrapMode(QPlainTextEdit::NoWrap);
        list->setPlainText(lines.mid(1).join(QLatin1Char('\n')));
        int longest = 0;
        for (const QString& line : lines.mid(1))
            longest = std::max(longest, metrics.horizontalAdvance(line));
        const int frame = 2 * list->frameWidth() + 2 * static_cast<int>(list->document()->documentMargin());
        const int scrollBar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // Within the widest a box grows to (the toolkit's limit), less the icon's column.
        const int screenWidth = room.width() * 4 / 3;
        const int widest = (screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000)) - 120;
        const int width = std::min({longest + frame + scrollBar + 4, room.width(), widest});
        const int height = std::min(kListLines * metrics.lineSpacing() + frame + scrollBar, room.height());
        list->setFixedSize(std::max(width, 200), height);
        // Last: a change of the box's style lays it out anew, without this list.
        InsertBelowText(box, list);
        return;
    }
    box.setText(shown);
    int longest = 0;
    for (const QString& line : lines)
        longest = std::max(longest, metrics.horizontalAdvance(line));
    if (label) {
        label->setWordWrap(true);
        label->setMaximumWidth(room.width());
    }
    box.setStyleSheet(QStringLiteral("QLabel#qt_msgbox_label { min-width: %1px; }").arg(std::min(longest + 8, room.width())));
}

int FirstButton(int buttons)
{
    for (int b : {mbOK, mbYes, mbNo, mbCancel})
        if (buttons & b)
            return b;
    return mbOK;
}

} // namespace

QString TMessageBox::DefaultCaption()
{
    return ApplicationTitle();
}

void TMessageBox::SetAnswerer(Answerer answerer)
{
    CurrentAnswerer() = std::move(answerer);
}

int TMessageBox::Show(QWidget* owner, const QString& text, const QString& caption, TMsgIcon icon,
                      int buttons, int defaultButton)
{
    if (buttons == 0)
        buttons = mbOK;
    TMessageRequest req;
    req.Text = text;
    req.Caption = caption.isEmpty() ? DefaultCaption() : caption;
    req.Icon = icon;
    req.Buttons = buttons;
    req.DefaultButton = (defaultButton & buttons) ? defaultButton : FirstButton(buttons);
    if (CurrentAnswerer())
        return CurrentAnswerer()(req);

    QMessageBox box(ToQt(icon), req.Caption, QString(), QMessageBox::NoButton, owner);
    box.setTextFormat(Qt::PlainText);
    TWindowFit::UseDialogButtons(&box);
    struct Pair { int Ours; QMessageBox::StandardButton Qt; };
    const Pair pairs[] = {{mbOK, QMessageBox::Ok}, {mbYes, QMessageBox::Yes},
                          {mbNo, QMessageBox::No}, {mbCancel, QMessageBox::Cancel}};
    for (const Pair& p : pairs) {
        if (!(buttons & p.Ours))
            continue;
        QPushButton* b = box.addButton(p.Qt);
        if (p.Ours == req.DefaultButton)
            box.setDefaultButton(b);
    }
    SetBoxText(box, text);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (const Pair& p : pairs)
        if ((buttons & p.Ours) && clicked == box.button(p.Qt))
            return p.Ours;
    // Closed without a button: the cancelling answer the box offers.
    if (buttons & mbCancel)
        return mbCancel;
    if (buttons & mbNo)
        return mbNo;
    return mbOK;
}

int TMessageBox::Choose(QWidget* owner, const QString& text, const QString& caption, TMsgIcon icon,
                        const QStringList& choices, int defaultIndex, int escapeIndex)
{
    TMessageRequest req;
    req.Text = text;
    req.Caption = caption.isEmpty() ? DefaultCaption() : caption;
    req.Icon = icon;
    req.Buttons = 0;
    req.DefaultButton = defaultIndex;
    req.Choices = choices;
    if (CurrentAnswerer()) {
        const int answer = CurrentAnswerer()(req);
        return (answer >= 0 && answer < choices.size()) ? answer : -1;
    }

    QMessageBox box(ToQt(icon), req.Caption, QString(), QMessageBox::NoButton, owner);
    box.setTextFormat(Qt::PlainText);
    TWindowFit::UseDialogButtons(&box);
    QList<QPushButton*> buttons;
    for (int i = 0; i < choices.size(); ++i) {
        QPushButton* b = box.addButton(choices[i], i == escapeIndex ? QMessageBox::RejectRole : QMessageBox::ActionRole);
        if (i == defaultIndex)
            box.setDefaultButton(b);
        buttons.append(b);
    }
    if (escapeIndex >= 0 && escapeIndex < buttons.size())
        box.setEscapeButton(buttons[escapeIndex]);
    SetBoxText(box, text);
    box.exec();
    const int pressed = static_cast<int>(buttons.indexOf(static_cast<QPushButton*>(box.clickedButton())));
    return pressed >= 0 ? pressed : escapeIndex;
}

void TMessageBox::Error(QWidget* owner, const QString& text, const QString& caption)
{
    Show(owner, text, caption, TMsgIcon::Error, mbOK, mbOK);
}

bool TMessageBox::Confirm(QWidget* owner, const QString& text, bool defaultNo)
{
    return Show(owner, text, QStringLiteral("Warning"), TMsgIcon::Question, mbYes | mbNo,
                defaultNo ? mbNo : mbYes) == mbYes;
}
