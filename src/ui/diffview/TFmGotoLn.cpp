/*
 * Builds the go-to-line dialog with fixed geometry. Every edit of the text is parsed and checked
 * against 1..FMaxLine. OK is enabled only for a valid number, which is then kept in FEnteredLine
 * for the caller to read after the dialog is accepted.
 */
#include "ui/diffview/TFmGotoLn.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <climits>

TFmGotoLn::TFmGotoLn(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FmGotoLn"));
    setWindowTitle(QStringLiteral("Go to line"));
    // Fixed size, and no context help button in the title bar.
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(300, 112);

    lbl1 = new QLabel(this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl1->setGeometry(16, 12, 268, 20);

    edtLine = new QLineEdit(this);
    edtLine->setObjectName(QStringLiteral("edtLine"));
    edtLine->setGeometry(16, 36, 268, 24);

    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(124, 74, 75, 26);
    btnOK->setDefault(true);
    // Disabled until edtLineChange finds a number in range.
    btnOK->setEnabled(false);

    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(209, 74, 75, 26);

    setTabOrder(edtLine, btnOK);
    setTabOrder(btnOK, btnCancel);
    edtLine->setFocus();

    connect(edtLine, &QLineEdit::textChanged, this, &TFmGotoLn::edtLineChange);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFmGotoLn::SetRange(int maxLine)
{
    FMaxLine = maxLine;
    lbl1->setText(QStringLiteral("Please enter the line number [1,%1].").arg(maxLine));
    // The text is checked again, because a new range can make the number already entered valid or
    // invalid.
    edtLineChange(edtLine->text());
}

bool TFmGotoLn::ParseLine(const QString& text, int& value)
{
    qsizetype i = 0;
    // Only spaces are skipped, and only before the sign; a blank anywhere after it fails the
    // parse.
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    // A sign with no digits, or an empty text, is not a number.
    if (i == text.size())
        return false;
    long long v = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        v = v * 10 + (c.unicode() - '0');
        // The bound is INT_MAX + 1, so "-2147483648" still parses. Stopping at once also keeps
        // very long digit strings from overflowing v.
        if (v > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    if (negative)
        v = -v;
    // "+2147483648" gets past the loop and is rejected here.
    if (v > INT_MAX || v < INT_MIN)
        return false;
    value = static_cast<int>(v);
    return true;
}

void TFmGotoLn::edtLineChange(const QString& text)
{
    int v = 0;
    // Valid only when the text parses and lies in 1..FMaxLine; FEnteredLine keeps the last valid
    // value.
    const bool ok = ParseLine(text, v) && v >= 1 && v <= FMaxLine;
    if (ok)
        FEnteredLine = v;
    btnOK->setEnabled(ok);
}

void TFmGotoLn::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* screen = this->screen()) {
        const QRect avail = screen->availableGeometry();
        // Centres the dialog on its screen's available area each time it is shown.
        move(avail.center() - QPoint(width() / 2, height() / 2));
    }
    edtLine->setFocus();
}
