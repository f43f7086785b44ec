/*
 * Builds the export dialog, where the user picks a state of the project (after a listed check-in,
 * at a label or at a date), a folder layout and a target folder. The constructor fills the
 * check-in combo newest first, with each item's history position as its data. It groups the three
 * state buttons and wires them and the folder edit to UpdateControls. UpdateControls enables only
 * the chosen state's field and keeps OK off while the folder is blank. The getters read the
 * choices back from the widgets after the dialog closes.
 */
#include "ui/history/TFmExport.h"

#include "app/THelpHandler.h"
#include "platform/TDateTime.h"
#include "repository/TProject.h"
#include "repository/TpjHistory.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int HelpContext = 5; // the Project List's page, where the command is

// Joins the remark's lines with spaces into one trimmed line for a combo item.
QString Remark(const std::vector<std::string>& lines)
{
    QStringList parts;
    for (const std::string& line : lines)
        parts << QString::fromStdString(line);
    return parts.join(QLatin1Char(' ')).trimmed();
}

} // namespace

TFmExport::TFmExport(QWidget* owner, const TProject& project, const QStringList& labels) : QDialog(owner)
{
    setObjectName(QStringLiteral("TFmExport"));
    setWindowTitle(QStringLiteral("Export project"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    THelpHandler::SetContext(this, HelpContext);
    // The folder picker is held in a member function object. By default it opens a folder dialog
    // starting at the folder typed so far.
    ChooseFolder = [this] {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Select directory: "), edtFolder->text());
    };

    auto* intro = new QLabel(QStringLiteral("Export the files of project [") + QString::fromStdString(project.Name) +
                                 QStringLiteral("] as they were:"),
                             this);
    intro->setObjectName(QStringLiteral("lblProject"));

    auto* grpWhen = new QGroupBox(QStringLiteral("State"), this);
    grpWhen->setObjectName(QStringLiteral("grpWhen"));
    rbCheckIn = new QRadioButton(QStringLiteral("After &check-in"), grpWhen);
    rbCheckIn->setObjectName(QStringLiteral("rbCheckIn"));
    rbLabel = new QRadioButton(QStringLiteral("At &label"), grpWhen);
    rbLabel->setObjectName(QStringLiteral("rbLabel"));
    rbDate = new QRadioButton(QStringLiteral("At &date"), grpWhen);
    rbDate->setObjectName(QStringLiteral("rbDate"));
    cbbCheckIn = new QComboBox(grpWhen);
    cbbCheckIn->setObjectName(QStringLiteral("cbbCheckIn"));
    cbbCheckIn->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbbCheckIn->setMinimumContentsLength(40);
    const int32_t count = project.HistoryCount();
    // Example: with 3 check-ins the items begin "1" for position 2, "2" for position 1 and "3" for
    // position 0. Each item's data is its position, which Position returns.
    for (int32_t pos = count - 1; pos >= 0; --pos) {
        const TpjHistory* h = project.Histories(pos);
        // The first arg fills %1, and the two-string arg fills %2 and %3 in one pass.
        cbbCheckIn->addItem(QStringLiteral("%1   %2   %3")
                                .arg(count - pos)
                                .arg(QString::fromStdString(platform::FormatDateTime(h->Date)), Remark(h->Remark)),
                            pos);
    }
    cbbLabel = new QComboBox(grpWhen);
    cbbLabel->setObjectName(QStringLiteral("cbbLabel"));
    cbbLabel->addItems(labels);
    edtDate = new QDateTimeEdit(grpWhen);
    edtDate->setObjectName(QStringLiteral("edtDate"));
    edtDate->setDisplayFormat(QStringLiteral("dd MMM yyyy HH:mm:ss"));
    edtDate->setCalendarPopup(true);
    // The date starts at the current time, shown to the second by the display format.
    edtDate->setDateTime(QDateTime::currentDateTime());
    auto* whenGrid = new QGridLayout(grpWhen);
    whenGrid->addWidget(rbCheckIn, 0, 0);
    whenGrid->addWidget(cbbCheckIn, 0, 1);
    whenGrid->addWidget(rbLabel, 1, 0);
    whenGrid->addWidget(cbbLabel, 1, 1);
    whenGrid->addWidget(rbDate, 2, 0);
    whenGrid->addWidget(edtDate, 2, 1);
    whenGrid->setColumnStretch(1, 1);
    // The group gives one toggled signal for all three buttons, which refreshes the fields.
    auto* whenGroup = new QButtonGroup(this);
    for (QRadioButton* b : {rbCheckIn, rbLabel, rbDate})
        whenGroup->addButton(b);

    auto* grpLayout = new QGroupBox(QStringLiteral("Folders"), this);
    grpLayout->setObjectName(QStringLiteral("grpLayout"));
    rbFolders = new QRadioButton(QStringLiteral("The project's &virtual folders as folders"), grpLayout);
    rbFolders->setObjectName(QStringLiteral("rbFolders"));
    rbPaths = new QRadioButton(QStringLiteral("The files' &working paths, relative to their common folder"),
                               grpLayout);
    rbPaths->setObjectName(QStringLiteral("rbPaths"));
    // Virtual folders is the default layout; the two buttons in this group box exclude each other.
    rbFolders->setChecked(true);
    auto* layoutBox = new QVBoxLayout(grpLayout);
    layoutBox->addWidget(rbFolders);
    layoutBox->addWidget(rbPaths);

    auto* lblFolder = new QLabel(QStringLiteral("&Into the folder:"), this);
    edtFolder = new QLineEdit(this);
    edtFolder->setObjectName(QStringLiteral("edtFolder"));
    lblFolder->setBuddy(edtFolder);
    btnBrowse = new QPushButton(QStringLiteral("&Browse..."), this);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    // Browse and Cancel never become the default button when they get focus, so Enter keeps
    // pressing OK.
    btnBrowse->setAutoDefault(false);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(edtFolder, 1);
    folderRow->addWidget(btnBrowse);

    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(12, 12, 12, 10);
    top->addWidget(intro);
    top->addWidget(grpWhen);
    top->addWidget(grpLayout);
    top->addWidget(lblFolder);
    top->addLayout(folderRow);
    top->addStretch();
    top->addLayout(buttons);

    // The newest check-in is the default; without check-ins only a date can be chosen.
    rbCheckIn->setEnabled(count > 0);
    // Without labels, the label button can't be chosen, and cbbLabel stays empty.
    rbLabel->setEnabled(!labels.isEmpty());
    (count > 0 ? rbCheckIn : rbDate)->setChecked(true);

    // buttonToggled fires twice on a switch, once for the button turned off and once for the one
    // turned on. UpdateControls gives the same result either time.
    connect(whenGroup, &QButtonGroup::buttonToggled, this, [this] { UpdateControls(); });
    connect(edtFolder, &QLineEdit::textChanged, this, [this] { UpdateControls(); });
    connect(btnBrowse, &QPushButton::clicked, this, [this] {
        // An empty result, as from cancelling the folder dialog, leaves the typed folder
        // unchanged.
        const QString chosen = ChooseFolder();
        if (!chosen.isEmpty())
            edtFolder->setText(chosen);
    });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Run once so that the fields and OK match the first choice and the empty folder, which leaves
    // OK disabled.
    UpdateControls();
}

void TFmExport::UpdateControls()
{
    // Only the field of the checked state is enabled; the others keep their values.
    cbbCheckIn->setEnabled(rbCheckIn->isChecked());
    cbbLabel->setEnabled(rbLabel->isChecked());
    edtDate->setEnabled(rbDate->isChecked());
    // OK depends only on the folder text, blank after trimming; whether the folder exists is not
    // checked here.
    btnOK->setEnabled(!edtFolder->text().trimmed().isEmpty());
}

TFmExport::TWhen TFmExport::When() const
{
    // AfterCheckIn is the answer whenever neither of the other two buttons is checked.
    if (rbLabel->isChecked())
        return TWhen::AtLabel;
    if (rbDate->isChecked())
        return TWhen::AtDate;
    return TWhen::AfterCheckIn;
}

int32_t TFmExport::Position() const
{
    // Gives -1 for the other states, and when the combo is empty (no check-ins, current index -1).
    return When() == TWhen::AfterCheckIn && cbbCheckIn->currentIndex() >= 0 ? cbbCheckIn->currentData().toInt()
                                                                             : -1;
}

QString TFmExport::Label() const
{
    // The selected label's text, empty when there are no labels.
    return cbbLabel->currentText();
}

TDateTime TFmExport::Date() const
{
    const QDateTime t = edtDate->dateTime();
    // Converted field by field, which drops milliseconds; the edit's date and time are taken as
    // they are shown.
    return platform::EncodeDateTime(t.date().year(), t.date().month(), t.date().day(), t.time().hour(),
                                    t.time().minute(), t.time().second());
}

TFmExport::TLayout TFmExport::Layout() const
{
    // VirtualFolders unless the working-paths button is checked.
    return rbPaths->isChecked() ? TLayout::WorkingPaths : TLayout::VirtualFolders;
}

QString TFmExport::Folder() const
{
    // Trimmed like the OK check, so surrounding spaces never reach the caller.
    return edtFolder->text().trimmed();
}
