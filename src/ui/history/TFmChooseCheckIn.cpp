/*
 * Builds the check-in chooser. The constructor lays out the prompt, a four-column list and
 * OK/Cancel, and then Fill walks the history from the newest check-in down. Fill adds a row for
 * each check-in whose entry for the file is not a deletion. Each row stores its history position
 * under a private item role, which Chosen reads back. Run executes the dialog modally and returns
 * that position only when it is accepted.
 */
#include "ui/history/TFmChooseCheckIn.h"

#include "app/TModalRunner.h"
#include "platform/TDateTime.h"
#include "repository/TProject.h"
#include "repository/TpjHistory.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Column 0 keeps the row's history position under this role; the shown index is only text.
constexpr int PositionRole = Qt::UserRole + 1;

// Joins a multi-line remark into one line with single spaces and trims the ends; no lines give an
// empty text.
QString JoinedRemark(const std::vector<std::string>& lines)
{
    QStringList parts;
    for (const std::string& line : lines)
        parts << QString::fromStdString(line);
    return parts.join(QLatin1Char(' ')).trimmed();
}

} // namespace

TFmChooseCheckIn::TFmChooseCheckIn(QWidget* owner, const TProject& project, int32_t fileId,
                                   const QString& caption, const QString& prompt, const TLabelsOf& labelsOf)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("TFmChooseCheckIn"));
    setWindowTitle(caption);
    // Keeping only the title and close hints drops the other title-bar buttons, such as minimize
    // and maximize.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    FPrompt = new QLabel(prompt, this);
    FPrompt->setObjectName(QStringLiteral("lblPrompt"));
    FList = new QTreeWidget(this);
    FList->setObjectName(QStringLiteral("lvCheckIns"));
    FList->setColumnCount(4);
    FList->setHeaderLabels({QStringLiteral("Index"), QStringLiteral("Check in Time"), QStringLiteral("Labels"),
                            QStringLiteral("Comments")});
    FList->setRootIsDecorated(false);
    FList->setItemsExpandable(false);
    FList->setUniformRowHeights(true);
    FList->setSelectionMode(QAbstractItemView::SingleSelection);
    FList->setSelectionBehavior(QAbstractItemView::SelectRows);
    FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FList->header()->setStretchLastSection(true);
    FList->setColumnWidth(0, 50);
    FList->setColumnWidth(1, 150);
    FList->setColumnWidth(2, 80);

    FBtnOK = new QPushButton(QStringLiteral("&OK"), this);
    FBtnOK->setObjectName(QStringLiteral("btnOK"));
    FBtnOK->setDefault(true);
    FBtnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    FBtnCancel->setObjectName(QStringLiteral("btnCancel"));
    FBtnCancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FBtnOK);
    buttons->addWidget(FBtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 10);
    layout->addWidget(FPrompt);
    layout->addWidget(FList, 1);
    layout->addLayout(buttons);

    connect(FBtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(FBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click accepts like OK, and Chosen then reads whichever row is selected.
    connect(FList, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(FList, &QTreeWidget::itemSelectionChanged, this,
            [this] { FBtnOK->setEnabled(!FList->selectedItems().isEmpty()); });

    // Fill runs after the selection connection, so selecting its first row also goes through that
    // handler. Fill also sets OK's state itself, in case nothing is selected.
    Fill(project, fileId, labelsOf);
    resize(560, 320);
}

void TFmChooseCheckIn::Fill(const TProject& project, int32_t fileId, const TLabelsOf& labelsOf)
{
    const int32_t count = project.HistoryCount();
    QList<QTreeWidgetItem*> rows;
    // Walking down from count - 1 puts the newest first. The shown index is count - pos, so 1 for
    // the newest.
    for (int32_t pos = count - 1; pos >= 0; --pos) {
        const TpjHistory* h = project.Histories(pos);
        const int32_t entry = h->IndexOfFile(fileId);
        // A check-in without an entry for the file, or one that deleted it, left no version of it
        // and gets no row.
        if (entry < 0 || h->ActionWord(entry) == ActionDelete)
            continue;
        auto* row = new QTreeWidgetItem;
        row->setText(0, QString::number(count - pos));
        row->setText(1, QString::fromStdString(platform::FormatDateTime(h->Date)));
        // Without a labelsOf callback the Labels column stays empty.
        if (labelsOf)
            row->setText(2, labelsOf(pos));
        row->setText(3, JoinedRemark(h->Remark));
        row->setData(0, PositionRole, pos);
        rows << row;
    }
    FList->addTopLevelItems(rows);
    // The newest row starts selected. With no rows, OK stays disabled, so the dialog can only be
    // cancelled and Run gives -1.
    if (!rows.isEmpty())
        FList->setCurrentItem(rows.front());
    FBtnOK->setEnabled(!rows.isEmpty());
}

int32_t TFmChooseCheckIn::Chosen() const
{
    const QList<QTreeWidgetItem*> selected = FList->selectedItems();
    // Single selection allows at most one row; none gives -1.
    return selected.isEmpty() ? -1 : selected.front()->data(0, PositionRole).toInt();
}

int32_t TFmChooseCheckIn::Run(TFmChooseCheckIn& dialog)
{
    // Cancel, Escape or the close button reject the dialog, which gives -1 whatever is selected.
    return TModalRunner::Exec(dialog) == QDialog::Accepted ? dialog.Chosen() : -1;
}
