/*
 * Builds the add-file dialog: a group box holding a wrapped label for the file and a non-editable
 * project combo, then OK and Cancel. The constructor gives the label no text; it is filled through
 * lblFile. SetProjects fills and preselects the combo, and ProjectName gives the result after the
 * dialog is accepted. accept keeps the dialog open while no project is chosen, and showEvent
 * centres the dialog on its screen each time it is shown.
 */
#include "ui/main/TFmAddFile.h"

#include "app/TMessageBox.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

TFmAddFile::TFmAddFile(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FmAddFile"));
    setWindowTitle(QStringLiteral("Add File"));
    // These flags give a title bar with a system menu, minimise and close, but no maximise button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    FGrp1 = new QGroupBox(QStringLiteral("Add file to this project:"), this);
    FGrp1->setObjectName(QStringLiteral("grp1"));
    FLblFile = new QLabel(FGrp1);
    FLblFile->setObjectName(QStringLiteral("lblFile"));
    FLblFile->setFixedSize(305, 29);
    FLblFile->setWordWrap(true);
    FLblFile->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text keeps characters in a path from being read as rich-text markup.
    FLblFile->setTextFormat(Qt::PlainText);
    FCbbProj = new QComboBox(FGrp1);
    FCbbProj->setObjectName(QStringLiteral("cbbProj"));
    FCbbProj->setFixedWidth(309);
    FCbbProj->setEditable(false);

    auto* group = new QVBoxLayout(FGrp1);
    group->addWidget(FLblFile);
    group->addWidget(FCbbProj);

    FBtnOk = new QPushButton(QStringLiteral("&OK"), this);
    FBtnOk->setObjectName(QStringLiteral("btnOk"));
    FBtnOk->setDefault(true);
    FBtnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    FBtnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(FBtnOk, &QPushButton::clicked, this, &TFmAddFile::accept);
    connect(FBtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FBtnOk);
    buttons->addWidget(FBtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FGrp1);
    layout->addLayout(buttons);

    resize(std::max(343, sizeHint().width()), std::max(150, sizeHint().height()));
    setFixedSize(size());
}

void TFmAddFile::SetProjects(const QStringList& names, const QString& select)
{
    FCbbProj->clear();
    FCbbProj->addItems(names);
    int chosen = -1;
    // The first case-insensitive match wins. With an empty select or no match, chosen stays -1,
    // and setCurrentIndex(-1) leaves the combo with no current item, which accept then refuses.
    for (int i = 0; i < names.size() && chosen < 0; ++i)
        if (!select.isEmpty() && names[i].compare(select, Qt::CaseInsensitive) == 0)
            chosen = i;
    FCbbProj->setCurrentIndex(chosen);
}

QString TFmAddFile::ProjectName() const
{
    // The index is checked rather than the text, so an empty combo or one with nothing chosen
    // yields an empty name.
    return FCbbProj->currentIndex() >= 0 ? FCbbProj->currentText() : QString();
}

void TFmAddFile::accept()
{
    if (FCbbProj->currentIndex() < 0) {
        TMessageBox::Error(this, QStringLiteral("Please select the project or add project first."));
        // The result is set to 0 and the dialog stays open, so the user can still pick a project
        // or cancel.
        setResult(0);
        return;
    }
    QDialog::accept();
}

void TFmAddFile::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on the screen, also when the main window is still hidden (command verbs).
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}
