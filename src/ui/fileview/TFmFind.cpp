/*
 * Builds a small modeless find dialog that holds only the search text and its two options; the
 * search itself runs in whatever handler the owner puts into OnFind. The Find Next button is
 * enabled only while the edit holds text, and pressing it passes the dialog to OnFind, which reads
 * FindText, MatchCase and WholeWord back. Cancel only hides the window, so the text and options
 * are still there on the next showing. The first showing centres the dialog once.
 */
#include "ui/fileview/TFmFind.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

TFmFind::TFmFind(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFmFind"));
    setWindowTitle(QStringLiteral("Find"));
    setFixedSize(392, 107);
    setModal(false);

    lbl1 = new QLabel(QStringLiteral("Find what:"), this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl1->setGeometry(8, 14, 70, 17);
    edtFind = new QLineEdit(this);
    edtFind->setObjectName(QStringLiteral("edtFind"));
    edtFind->setGeometry(80, 10, 210, 24);
    lbl1->setBuddy(edtFind);
    chkCase = new QCheckBox(QStringLiteral("Match case"), this);
    chkCase->setObjectName(QStringLiteral("chkCase"));
    chkCase->setGeometry(8, 48, 282, 20);
    chkFull = new QCheckBox(QStringLiteral("Match whole word only"), this);
    chkFull->setObjectName(QStringLiteral("chkFull"));
    chkFull->setGeometry(8, 74, 282, 20);
    btnFind = new QPushButton(QStringLiteral("&Find Next"), this);
    btnFind->setObjectName(QStringLiteral("btnFind"));
    btnFind->setGeometry(300, 10, 84, 26);
    btnFind->setDefault(true);
    // Starts disabled because the edit starts empty; edtFindChange turns it on and off as the text
    // changes.
    btnFind->setEnabled(false);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(300, 44, 84, 26);

    setTabOrder(edtFind, chkCase);
    setTabOrder(chkCase, chkFull);
    setTabOrder(chkFull, btnFind);
    setTabOrder(btnFind, btnCancel);
    edtFind->setFocus();

    connect(edtFind, &QLineEdit::textChanged, this, &TFmFind::edtFindChange);
    connect(btnFind, &QPushButton::clicked, this, &TFmFind::btnFindClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFmFind::btnCancelClick);
}

void TFmFind::showEvent(QShowEvent* event)
{
    // Centred on the screen the first time; afterwards it stays where the user put it.
    if (!Placed) {
        Placed = true;
        // The parent's screen is preferred, so the dialog appears over the viewer on a
        // multi-monitor setup; with no parent it uses its own.
        QScreen* s = parentWidget() ? parentWidget()->screen() : screen();
        if (s) {
            // The frame rectangle includes the title bar, so centring it and moving by its
            // top-left places the whole window in the middle of the available area.
            QRect frame = frameGeometry();
            frame.moveCenter(s->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QDialog::showEvent(event);
}

QString TFmFind::FindText() const
{
    return edtFind->text();
}

bool TFmFind::MatchCase() const
{
    return chkCase->isChecked();
}

bool TFmFind::WholeWord() const
{
    return chkFull->isChecked();
}

void TFmFind::edtFindChange()
{
    btnFind->setEnabled(!edtFind->text().isEmpty());
}

void TFmFind::btnFindClick()
{
    // OnFind is empty until the owner sets it; pressing the button then does nothing.
    if (OnFind)
        OnFind(this);
}

void TFmFind::btnCancelClick()
{
    // Hiding instead of closing keeps the dialog object, so the next showing still has the last
    // search text and options.
    hide();
}
