/*
 * Builds the non-native Add Files dialog and adds a strip with the hide check box below Qt's own
 * controls. A proxy model set on the dialog does the hiding: ticking the box switches it on and
 * disables the box, and choosing another name filter switches it off again. SetExcludeList and
 * SetFileTypeFilter are called before the dialog runs.
 */
#include "ui/main/TVelOpenDialog.h"

#include "ui/editor/HighlighterFileFilter.h"
#include "ui/main/TExcludeFilterModel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

TVelOpenDialog::TVelOpenDialog(QWidget* owner) : QFileDialog(owner)
{
    setObjectName(QStringLiteral("VelOpenDialog"));
    // Only the non-native dialog has a layout to add the strip to and uses the proxy model set
    // below.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setFileMode(QFileDialog::ExistingFiles);
    setAcceptMode(QFileDialog::AcceptOpen);

    FFilter = new TExcludeFilterModel(this);
    setProxyModel(FFilter);

    // The strip below the dialog's own controls.
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("pnlQuarvelOption"));
    FLblOption = new QLabel(QStringLiteral("Quarvel Option:"), strip);
    FLblOption->setObjectName(QStringLiteral("lblQuarvelOption"));
    FChkHide = new QCheckBox(QStringLiteral("Hide files already in Quarvel"), strip);
    FChkHide->setObjectName(QStringLiteral("chkHideListed"));
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(FLblOption);
    row->addSpacing(8);
    row->addWidget(FChkHide);
    row->addStretch();
    // Qt's own dialog lays its controls out in a grid, so the strip goes into a new row that spans
    // every column.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(strip, grid->rowCount(), 0, 1, grid->columnCount());
    else if (layout())
        layout()->addWidget(strip);

    connect(FChkHide, &QCheckBox::clicked, this, &TVelOpenDialog::OptionClicked);
    connect(this, &QFileDialog::filterSelected, this, &TVelOpenDialog::FileTypeChanged);
}

void TVelOpenDialog::SetExcludeList(const QStringList& paths)
{
    FExcludeList = paths;
    FFilter->SetExcluded(paths);
}

void TVelOpenDialog::SetFileTypeFilter(const QString& windowsFilter)
{
    // The descriptions already name their masks; Qt's own copy of them is not shown.
    setOption(QFileDialog::HideNameFilterDetails, true);
    setNameFilters(QtNameFilters(windowsFilter));
}

void TVelOpenDialog::OptionClicked(bool checked)
{
    // clicked fires only for the user's click, not for setChecked, so the reset in FileTypeChanged
    // does not come back here.
    FHiding = checked;
    if (!FHiding)
        return;
    // Once on, hiding cannot be switched off by the box; another file type switches it off.
    FChkHide->setEnabled(false);
    FFilter->SetHiding(true);
}

void TVelOpenDialog::FileTypeChanged()
{
    // Nothing to undo when the box is unticked and still enabled, i.e. hiding is already off.
    if (!FChkHide->isChecked() && FChkHide->isEnabled())
        return;
    FChkHide->setEnabled(true);
    FChkHide->setChecked(false);
    FHiding = false;
    FFilter->SetHiding(false);
}
