/*
 * Builds a fixed-size dialog that asks for one name, with a prompt label, a line edit and OK and
 * Cancel buttons. Each change of the edit's text enables OK only while the trimmed text is not
 * empty. An event filter on the edit drops key presses that type a backslash. When shown, the
 * dialog centres itself on its screen and either selects the edit's text or, if the caller
 * disabled the edit, scrolls it to its start. After the dialog is accepted, the caller reads
 * Name().
 */
#include "ui/main/TFmNewName.h"

#include "app/TrimText.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TFmNewName::TFmNewName(QWidget* owner, const QString& prompt, const QString& caption) : QDialog(owner)
{
    setObjectName(QStringLiteral("FmNewName"));
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Create new project") : caption);

    FLbl1 = new QLabel(prompt.isEmpty() ? QStringLiteral("Please enter an unique project name:") : prompt, this);
    FLbl1->setObjectName(QStringLiteral("lbl1"));
    FEdtName = new QLineEdit(this);
    FEdtName->setObjectName(QStringLiteral("edtName"));
    FEdtName->setMinimumWidth(245);
    // The filter sees the edit's key presses before the edit does, so eventFilter can drop them.
    FEdtName->installEventFilter(this);
    FBtnOK = new QPushButton(QStringLiteral("&OK"), this);
    FBtnOK->setObjectName(QStringLiteral("btnOK"));
    FBtnOK->setDefault(true);
    // setText through edtName() also emits textChanged, so a proposed name enables OK at once.
    FBtnOK->setEnabled(false);
    FBtnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    FBtnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FBtnOK);
    buttons->addWidget(FBtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 10);
    layout->addWidget(FLbl1);
    layout->addWidget(FEdtName);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(FEdtName, &QLineEdit::textChanged, this, &TFmNewName::edtNameChange);
    connect(FBtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(FBtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    setMinimumSize(270, 99);
    // The size is the larger of 270x99 and the layout's size hint; fixing it keeps the dialog from
    // being resized.
    resize(std::max(270, sizeHint().width()), std::max(99, sizeHint().height()));
    setFixedSize(size());
}

QString TFmNewName::Name() const
{
    // The text is returned untrimmed, even though OK is enabled on the trimmed text.
    return FEdtName->text();
}

void TFmNewName::edtNameChange()
{
    FBtnOK->setEnabled(!TrimText(FEdtName->text()).isEmpty());
}

bool TFmNewName::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes the key press so the edit never receives it; other keys, and events
    // of other watched objects, go on to the base filter.
    if (watched == FEdtName && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->text() == QLatin1String("\\"))
        return true; // a typed backslash has no effect
    return QDialog::eventFilter(watched, event);
}

void TFmNewName::showEvent(QShowEvent* event)
{
    // The base handler runs first. The centring then places the dialog's centre on the screen's
    // centre: with an available area of 1920x1040 and a 270x99 dialog, it moves to (959-134,
    // 519-49) = (825, 470).
    QDialog::showEvent(event);
    // Centred on the screen, also when the main window is still hidden (command verbs).
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    // The proposed name is selected, so typing replaces it.
    // A fixed name shows its beginning.
    if (FEdtName->isEnabled()) {
        FEdtName->setFocus();
        FEdtName->selectAll();
    } else {
        FEdtName->setCursorPosition(0);
    }
}
