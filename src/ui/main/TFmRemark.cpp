/*
 * Builds the fixed-size check-in comment dialog, with the time it was opened, an optional list of
 * files, the comment memo, a keep-checked-out box, and OK and Cancel buttons. OK is enabled only
 * while the memo holds some character above a space. Cancel, by its button or Escape, stores the
 * memo's lines in the application settings. OK erases them. The next dialog's constructor reloads
 * any stored lines. Callers may call SetFiles before showing the dialog, then read Remark() and
 * KeepCheckedOut() after it is accepted.
 */
#include "ui/main/TFmRemark.h"

#include "app/AppGlobals.h"
#include "platform/TDateTime.h"

#include <algorithm>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The text is blank when every UTF-16 unit is at or below a space, which covers spaces, tabs, line
// breaks and control characters; empty text is blank, while a non-breaking space counts as
// content.
bool BlankText(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > ' ')
            return false;
    return true;
}

} // namespace

TFmRemark::TFmRemark(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FmRemark"));
    setWindowTitle(QStringLiteral("Please enter the change comments"));

    FLbl1 = new QLabel(QStringLiteral("Current date time:"), this);
    FLbl1->setObjectName(QStringLiteral("lbl1"));
    // The time is formatted once, at construction, and is not updated while the dialog stays open.
    FLblNow = new QLabel(QString::fromStdString(platform::FormatDateTime(platform::Now())), this);
    FLblNow->setObjectName(QStringLiteral("lblNow"));
    QFont bold = FLblNow->font();
    bold.setBold(true);
    FLblNow->setFont(bold);
    FLblNow->setStyleSheet(QStringLiteral("color: rgb(189, 0, 0);"));

    // The files being checked in: shown once the caller names them.
    FLblFiles = new QLabel(this);
    FLblFiles->setObjectName(QStringLiteral("lblFiles"));
    FLblFiles->hide();
    FLstFiles = new QListWidget(this);
    FLstFiles->setObjectName(QStringLiteral("lstFiles"));
    FLstFiles->setTextElideMode(Qt::ElideMiddle);
    // The list only displays paths: it has no selection and no focus, so Tab moves through the
    // memo, the check box and the buttons.
    FLstFiles->setSelectionMode(QAbstractItemView::NoSelection);
    FLstFiles->setFocusPolicy(Qt::NoFocus);
    FLstFiles->hide();

    FMmoRemark = new QPlainTextEdit(this);
    FMmoRemark->setObjectName(QStringLiteral("mmoRemark"));
    FMmoRemark->setLineWrapMode(QPlainTextEdit::NoWrap);
    FMmoRemark->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FMmoRemark->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // With this setting, Tab leaves the memo instead of inserting a tab character.
    FMmoRemark->setTabChangesFocus(true);
    FMmoRemark->setMinimumSize(553, 125);

    FChkCheckOut = new QCheckBox(QStringLiteral("keep files checked-out state"), this);
    FChkCheckOut->setObjectName(QStringLiteral("chkCheckOut"));

    FBtnOK = new QPushButton(QStringLiteral("&OK"), this);
    FBtnOK->setObjectName(QStringLiteral("btnOK"));
    FBtnOK->setDefault(true);
    FBtnOK->setEnabled(false);
    FBtnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    FBtnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* top = new QHBoxLayout;
    top->addWidget(FLbl1);
    top->addWidget(FLblNow);
    top->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(FChkCheckOut);
    bottom->addStretch();
    bottom->addWidget(FBtnOK);
    bottom->addWidget(FBtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(11, 10, 11, 10);
    layout->addLayout(top);
    layout->addWidget(FLblFiles);
    layout->addWidget(FLstFiles);
    layout->addWidget(FMmoRemark, 1);
    layout->addLayout(bottom);

    // The editable components in tab order.
    setTabOrder(FMmoRemark, FChkCheckOut);
    setTabOrder(FChkCheckOut, FBtnOK);
    setTabOrder(FBtnOK, FBtnCancel);

    connect(FMmoRemark, &QPlainTextEdit::textChanged, this, &TFmRemark::mmoRemarkChange);
    connect(FBtnOK, &QPushButton::clicked, this, &TFmRemark::btnOKClick);
    connect(FBtnCancel, &QPushButton::clicked, this, &TFmRemark::btnCancelClick);

    // A comment saved by a cancelled dialog comes back.
    TSettings& settings = AppSettings();
    // This runs after the textChanged connection, so a restored comment that is not blank enables
    // OK at once.
    if (settings.HasSavedRemark()) {
        QStringList lines;
        for (const auto& line : settings.SavedRemark())
            lines << QString::fromStdString(line);
        FMmoRemark->setPlainText(lines.join(QLatin1Char('\n')));
    }

    resize(576, 222);
    setFixedSize(size().expandedTo(sizeHint()));
}

std::vector<std::string> TFmRemark::Remark() const
{
    std::vector<std::string> lines;
    const QString text = FMmoRemark->toPlainText();
    if (text.isEmpty())
        return lines;
    // Splitting on line breaks and dropping one empty last part turns "a\nb\n" into ["a","b"],
    // while "a\n\n" keeps ["a",""].
    QStringList parts = text.split(QLatin1Char('\n'));
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    for (const QString& p : parts)
        lines.push_back(p.toStdString());
    return lines;
}

bool TFmRemark::KeepCheckedOut() const
{
    return FChkCheckOut->isChecked();
}

void TFmRemark::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Typing replaces a saved comment.
    FMmoRemark->setFocus();
    FMmoRemark->selectAll();
}

void TFmRemark::keyPressEvent(QKeyEvent* event)
{
    // Escape is the Cancel button, with its handling; the title bar's close button is not.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // click() emits clicked, so btnCancelClick saves the comment; QDialog's own Escape
        // handling would reject without saving it.
        FBtnCancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFmRemark::mmoRemarkChange()
{
    FBtnOK->setEnabled(!BlankText(FMmoRemark->toPlainText()));
}

void TFmRemark::btnOKClick()
{
    // Erasing the comment here means the next dialog starts with an empty memo.
    AppSettings().EraseRemark();
    accept();
}

void TFmRemark::btnCancelClick()
{
    // The lines are stored through Remark(), so the constructor's join with line breaks gives the
    // same text back, less a trailing empty line.
    AppSettings().SaveRemark(Remark());
    reject();
}

void TFmRemark::SetFiles(const QStringList& paths)
{
    FLstFiles->clear();
    for (const QString& path : paths) {
        auto* item = new QListWidgetItem(path, FLstFiles);
        item->setToolTip(path);
    }
    // The label is singular for one path and shows the count otherwise.
    FLblFiles->setText(paths.size() == 1 ? QStringLiteral("File to check in:")
                                         : QStringLiteral("Files to check in (%1):").arg(paths.size()));
    // Up to six rows show at once; more scroll.
    const int rows = static_cast<int>(std::min<qsizetype>(std::max<qsizetype>(paths.size(), 1), 6));
    // Rows are clamped to 1..6, so 10 paths give 6 rows. The height is rows times the line
    // spacing, plus two frame widths, plus 6 pixels.
    FLstFiles->setFixedHeight(rows * FLstFiles->fontMetrics().lineSpacing() + 2 * FLstFiles->frameWidth() + 6);
    // An empty list hides the label and the list again.
    FLblFiles->setVisible(!paths.isEmpty());
    FLstFiles->setVisible(!paths.isEmpty());
}
