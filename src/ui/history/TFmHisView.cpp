#include "ui/history/TFmHisView.h"

#include "app/AppGlobals.h"
#include "app/THelpHandler.h"
#include "app/TMessageBox.h"
#include "app/TModalRunner.h"
#include "diff/ExternalCompare.h"
#include "platform/AtomicWrite.h"
#include "platform/EFileError.h"
#include "platform/FileHelpers.h"
#include "platform/TDateTime.h"
#include "platform/TempFile.h"
#include "repository/TProject.h"
#include "repository/TpjHistory.h"
#include "ui/diffview/ShowDiff.h"
#include "ui/fileview/TFmFileView.h"
#include "ui/history/TActionButton.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <exception>

namespace {

const char* const CaptionText = "View change history";
const char* const ReplaceText = " already exists.\rDo you want to replace it?";
const char* const ReplaceCaption = "warning";
const char* const FolderPrompt = "Select directory: ";
const char* const NewerPrefix = "[newer] - ";
const char* const OlderPrefix = "[older] - ";
constexpr int HelpContext = 7;
constexpr int ClientWidth = 614;
constexpr int ClientHeight = 443;

QString FromBytes(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

TFmHisView::TFmHisView(QWidget* owner, const TpjHistory* history, TProject* project)
    : QDialog(owner), History(history), Project(project)
{
    ChooseFolder = [this] { return DefaultChooseFolder(); };
    BuildForm();
    Fill();
    actlst1Update();
}

TFmHisView::~TFmHisView()
{
    // The viewers still open go with the dialog; they must not call back into it then.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        disconnect(w, nullptr, this, nullptr);
}

void TFmHisView::BuildForm()
{
    setObjectName(QStringLiteral("TFmHisView"));
    setWindowTitle(QString::fromLatin1(CaptionText));
    THelpHandler::SetContext(this, HelpContext);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(ClientWidth, ClientHeight);

    grp1 = new QGroupBox(QStringLiteral("Change comments"), this);
    grp1->setObjectName(QStringLiteral("grp1"));
    mmoRmk = new QPlainTextEdit(grp1);
    mmoRmk->setObjectName(QStringLiteral("mmoRmk"));
    mmoRmk->setReadOnly(true);
    mmoRmk->setFocusPolicy(Qt::ClickFocus);
    mmoRmk->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmoRmk->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmoRmk->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette pal = mmoRmk->palette();
    pal.setColor(QPalette::Base, QColor(192, 192, 192));
    mmoRmk->setPalette(pal);
    auto* l1 = new QVBoxLayout(grp1);
    l1->addWidget(mmoRmk);
    grp1->setFixedHeight(120);

    grp2 = new QGroupBox(QStringLiteral("Change file list"), this);
    grp2->setObjectName(QStringLiteral("grp2"));
    lvHisView = new QTreeWidget(grp2);
    lvHisView->setObjectName(QStringLiteral("lvHisView"));
    lvHisView->setColumnCount(3);
    lvHisView->setHeaderLabels({QStringLiteral("File Name"), QStringLiteral("State"),
                                QStringLiteral("Full Path")});
    lvHisView->setRootIsDecorated(false);
    lvHisView->setItemsExpandable(false);
    lvHisView->setUniformRowHeights(true);
    lvHisView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvHisView->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvHisView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvHisView->setSortingEnabled(false);
    lvHisView->header()->setStretchLastSection(false);
    lvHisView->header()->setSectionsMovable(false);
    lvHisView->setColumnWidth(0, FileNameWidth);
    lvHisView->setColumnWidth(2, FullPathWidth);
    auto* l2 = new QVBoxLayout(grp2);
    l2->addWidget(lvHisView);

    auto makeAction = [this](const char* name, const char* text) {
        auto* a = new QAction(QString::fromLatin1(text), this);
        a->setObjectName(QString::fromLatin1(name));
        addAction(a);
        return a;
    };
    actBefore = makeAction("actBefore", "Save &Older");
    actAfter = makeAction("actAfter", "Save &Newer");
    actViewDiff = makeAction("actViewDiff", "&View Diff.");
    connect(actBefore, &QAction::triggered, this, &TFmHisView::actBeforeExecute);
    connect(actAfter, &QAction::triggered, this, &TFmHisView::actAfterExecute);
    connect(actViewDiff, &QAction::triggered, this, &TFmHisView::actViewDiffExecute);

    btnBefore = new TActionButton(actBefore, this);
    btnBefore->setObjectName(QStringLiteral("btnBefore"));
    btnAfter = new TActionButton(actAfter, this);
    btnAfter->setObjectName(QStringLiteral("btnAfter"));
    btnDiff = new TActionButton(actViewDiff, this);
    btnDiff->setObjectName(QStringLiteral("btnDiff"));
    btnOK = new QPushButton(QStringLiteral("&Close"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // Only the designed default button answers Enter; Escape closes through QDialog.
    for (QPushButton* b : {btnBefore, btnAfter, btnOK})
        b->setAutoDefault(false);
    btnDiff->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::reject);

    connect(lvHisView, &QTreeWidget::itemSelectionChanged, this, &TFmHisView::actlst1Update);
    connect(lvHisView, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (actViewDiff->isEnabled())
            actViewDiff->trigger();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnBefore);
    buttons->addWidget(btnAfter);
    buttons->addWidget(btnDiff);
    buttons->addWidget(btnOK);
    auto* top = new QVBoxLayout(this);
    top->addWidget(grp1);
    top->addWidget(grp2, 1);
    top->addLayout(buttons);

    setTabOrder(lvHisView, btnBefore);
    setTabOrder(btnBefore, btnAfter);
    setTabOrder(btnAfter, btnDiff);
    setTabOrder(btnDiff, btnOK);

    // Centred on the screen, not on the owner.
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(ClientWidth / 2, ClientHeight / 2));
    }
}

void TFmHisView::Fill()
{
    setWindowTitle(windowTitle() + QStringLiteral(" (") +
                   FromBytes(platform::FormatDateTime(History->Date)) + QStringLiteral(")"));

    QStringList remark;
    for (const std::string& line : History->Remark)
        remark << FromBytes(line);
    mmoRmk->setPlainText(remark.join(QLatin1Char('\n')));

    const QFontMetrics metrics(lvHisView->font());
    int nameWidth = FileNameWidth;
    int pathWidth = FullPathWidth;
    QList<QTreeWidgetItem*> rows;
    rows.reserve(History->Count());
    for (const TpjHisRec& entry : History->Records()) {
        const QString name = FromBytes(platform::ExtractFileName(entry.FileName));
        const QString path = FromBytes(entry.FileName);
        auto* item = new QTreeWidgetItem(
            QStringList{name, FromBytes(entry.Action.substr(0, 6)), path});
        rows << item;
        nameWidth = std::max(nameWidth, metrics.horizontalAdvance(name));
        pathWidth = std::max(pathWidth, metrics.horizontalAdvance(path));
    }
    lvHisView->addTopLevelItems(rows);
    lvHisView->setColumnWidth(0, nameWidth + ColumnMargin);
    lvHisView->setColumnWidth(2, pathWidth + ColumnMargin);
}

void TFmHisView::ShowHistory(QWidget* parent, TProject* project, int historyIndex)
{
    if (!project || historyIndex < 0 || historyIndex >= project->HistoryCount())
        return;
    auto* dialog = new TFmHisView(parent, project->Histories(historyIndex), project);
    TModalRunner::Exec(*dialog);
    dialog->ReleaseAfterViewers();
}

void TFmHisView::ReleaseAfterViewers()
{
    hide();
    OpenViewers = 0;
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!w->isWindow() || !w->isVisible())
            continue;
        ++OpenViewers;
        connect(w, &QObject::destroyed, this, [this] {
            if (--OpenViewers == 0)
                deleteLater();
        });
    }
    if (OpenViewers == 0)
        delete this;
}

void TFmHisView::actlst1Update()
{
    const bool any = !lvHisView->selectedItems().isEmpty();
    actBefore->setEnabled(any);
    actAfter->setEnabled(any);
    actViewDiff->setEnabled(any);
}

void TFmHisView::actBeforeExecute()
{
    SaveVersions(true);
}

void TFmHisView::actAfterExecute()
{
    SaveVersions(false);
}

void TFmHisView::SaveVersions(bool before)
{
    const QString chosen = ChooseFolder();
    if (chosen.isEmpty())
        return;
    std::string folder = QFile::encodeName(chosen).toStdString();
    if (!platform::DirectoryExists(folder))
        return;
    if (folder.back() != '/')
        folder += '/';
    try {
        for (int i = 0; i < lvHisView->topLevelItemCount(); ++i)
            if (lvHisView->topLevelItem(i)->isSelected())
                SaveEntry(History->Record(i), before, folder);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFmHisView::SaveEntry(const TpjHisRec& entry, bool before, const std::string& folder)
{
    bool isText = false;
    const std::optional<std::string> content =
        Project->GetVersion(History, entry.FileId, before, isText);
    if (!content)
        return;
    const std::string target = folder + platform::ExtractFileName(entry.FileName);
    if (platform::PathExists(target)) {
        const int answer = TMessageBox::Show(this, FromBytes(target) + QString::fromLatin1(ReplaceText),
                                             QString::fromLatin1(ReplaceCaption), TMsgIcon::Question,
                                             mbYes | mbNo, mbYes);
        if (answer != mbYes)
            return;
        // A read-only file is not replaced behind the user's back, as the copy routine
        // refuses it too.
        if (platform::IsReadOnly(target))
            throw platform::EFileError(platform::EFileError::TKind::Create, target, EACCES);
    }
    platform::WriteFileAtomic(target, *content);
}

void TFmHisView::actViewDiffExecute()
{
    try {
        for (int i = 0; i < lvHisView->topLevelItemCount(); ++i)
            if (lvHisView->topLevelItem(i)->isSelected())
                ViewDiffOfEntry(History->Record(i));
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFmHisView::ViewDiffOfEntry(const TpjHisRec& entry)
{
    bool olderText = false;
    bool newerText = false;
    const std::optional<std::string> older =
        Project->GetVersion(History, entry.FileId, true, olderText);
    const std::optional<std::string> newer =
        Project->GetVersion(History, entry.FileId, false, newerText);
    const QString name = FromBytes(platform::ExtractFileName(entry.FileName));

    if (!older && newer && newerText) {
        ShowAlone(*newer, QString::fromLatin1(NewerPrefix) + name);
    } else if (older && !newer && olderText) {
        ShowAlone(*older, QString::fromLatin1(OlderPrefix) + name);
    } else if (older && newer && olderText && newerText) {
        if (AppSettings().BCDiffer())
            CompareExternally(*older, *newer, entry);
        else
            ShowDiffStreams(*older, *newer, std::string(), std::string(), this);
    }
    // Anything else (no version, or a binary one) is passed over.
}

void TFmHisView::ShowAlone(const std::string& content, const QString& title)
{
    TFmFileView::ShowFileView(QByteArray::fromStdString(content), title, false, this);
}

void TFmHisView::CompareExternally(const std::string& older, const std::string& newer,
                                   const TpjHisRec& entry)
{
    const std::string file1 = platform::MakeTempFileName();
    std::string file2;
    try {
        file2 = platform::MakeTempFileName();
        platform::WriteFileAtomic(file1, older, 0600);
        platform::WriteFileAtomic(file2, newer, 0600);
    } catch (...) {
        platform::RemoveFile(file1);
        if (!file2.empty())
            platform::RemoveFile(file2);
        throw;
    }
    platform::SetReadOnly(file2, true);
    platform::SetReadOnly(file1, true);
    if (RunExternalCompare(AppPaths().ProgramFolder, file1, file2, "*" + entry.FileName) < 0) {
        // Nothing was started, so nothing will remove the copies: remove them here.
        platform::SetReadOnly(file1, false);
        platform::SetReadOnly(file2, false);
        platform::RemoveFile(file1);
        platform::RemoveFile(file2);
    }
}

QString TFmHisView::DefaultChooseFolder()
{
    return QFileDialog::getExistingDirectory(this, QString::fromLatin1(FolderPrompt));
}

void TFmHisView::ShowError(const std::exception& e)
{
    TMessageBox::Error(this, FromBytes(e.what()));
}
