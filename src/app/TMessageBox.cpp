#include "app/TMessageBox.h"

#include "app/AppTitle.h"

#include <QMessageBox>
#include <QPushButton>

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

    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(ToQt(icon), req.Caption, shown, QMessageBox::NoButton, owner);
    box.setTextFormat(Qt::PlainText);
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

void TMessageBox::Error(QWidget* owner, const QString& text, const QString& caption)
{
    Show(owner, text, caption, TMsgIcon::Error, mbOK, mbOK);
}

bool TMessageBox::Confirm(QWidget* owner, const QString& text, bool defaultNo)
{
    return Show(owner, text, QStringLiteral("Warning"), TMsgIcon::Question, mbYes | mbNo,
                defaultNo ? mbNo : mbYes) == mbYes;
}
