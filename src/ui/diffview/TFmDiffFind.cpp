/*
 * Builds the non-modal find dialog and hands its state to the comparison window. The window reads
 * FindText, MatchCase and WholeWord when OnFind fires or on F3.
 */
#include "ui/diffview/TFmDiffFind.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFmDiffFind::TFmDiffFind(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFmDiffFind"));
    setWindowTitle(QStringLiteral("Find"));
    // Non-modal, so the user can move between the dialog and the lists while searching.
    setModal(false);
    auto* grid = new QGridLayout(this);
    auto* label = new QLabel(QStringLiteral("Find what:"), this);
    edtFind = new QLineEdit(this);
    edtFind->setObjectName(QStringLiteral("edtFind"));
    edtFind->setMinimumWidth(220);
    label->setBuddy(edtFind);
    chkCase = new QCheckBox(QStringLiteral("Match case"), this);
    chkCase->setObjectName(QStringLiteral("chkCase"));
    chkFull = new QCheckBox(QStringLiteral("Match whole word only"), this);
    chkFull->setObjectName(QStringLiteral("chkFull"));
    btnFind = new QPushButton(QStringLiteral("&Find Next"), this);
    btnFind->setObjectName(QStringLiteral("btnFind"));
    btnFind->setDefault(true);
    // Starts disabled; the textChanged handler enables it only while there is text, so OnFind
    // never runs with an empty search.
    btnFind->setEnabled(false);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    grid->addWidget(label, 0, 0);
    grid->addWidget(edtFind, 0, 1);
    grid->addWidget(btnFind, 0, 2);
    grid->addWidget(chkCase, 1, 0, 1, 2);
    grid->addWidget(btnCancel, 1, 2);
    grid->addWidget(chkFull, 2, 0, 1, 2);
    connect(edtFind, &QLineEdit::textChanged, this, [this](const QString& t) { btnFind->setEnabled(!t.isEmpty()); });
    connect(btnFind, &QPushButton::clicked, this, [this] {
        if (OnFind)
            OnFind();
    });
    // Cancel only hides the dialog, so its text and options are kept for the next use.
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::hide);
}

QString TFmDiffFind::FindText() const
{
    return edtFind->text();
}

bool TFmDiffFind::MatchCase() const
{
    return chkCase->isChecked();
}

bool TFmDiffFind::WholeWord() const
{
    return chkFull->isChecked();
}
