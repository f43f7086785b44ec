#include "app/TMessageBox.h"

#include "app/AppTitle.h"

#include <QFontMetrics>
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

// A box's text with its line breaks. A text of more lines than a screen holds shows its
// beginning, and the whole text in the box's details.
void SetBoxText(QMessageBox& box, const QString& text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    constexpr int kMaxLines = 30;
    const QStringList lines = shown.split(QLatin1Char('\n'));
    if (lines.size() > kMaxLines) {
        box.setDetailedText(shown);
        shown = lines.mid(0, kMaxLines - 2).join(QLatin1Char('\n')) + QStringLiteral("\n...\n(")
                + QString::number(lines.size() - (kMaxLines - 2)) + QStringLiteral(" more lines in the details)");
    }
    box.setText(shown);
    // A long line (a path, say) is not broken where the box would: the text gets the width
    // of its longest line, up to most of the screen.
    const QFontMetrics metrics(box.font());
    int longest = 0;
    for (const QString& line : shown.split(QLatin1Char('\n')))
        longest = std::max(longest, metrics.horizontalAdvance(line));
    const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().width() * 3 / 4 : 800;
    box.setStyleSheet(QStringLiteral("QLabel#qt_msgbox_label { min-width: %1px; }").arg(std::min(longest + 8, room)));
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
    SetBoxText(box, text);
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
    SetBoxText(box, text);
    QList<QPushButton*> buttons;
    for (int i = 0; i < choices.size(); ++i) {
        QPushButton* b = box.addButton(choices[i], i == escapeIndex ? QMessageBox::RejectRole : QMessageBox::ActionRole);
        if (i == defaultIndex)
            box.setDefaultButton(b);
        buttons.append(b);
    }
    if (escapeIndex >= 0 && escapeIndex < buttons.size())
        box.setEscapeButton(buttons[escapeIndex]);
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
