/*
 * Shows one check-in of a project: its date in the title, its comment lines, and one row per file
 * it touched, with commands on the selected rows. The constructor builds the form, fills it from
 * History and then enables the actions by selection. Every handler maps row i to
 * History->Record(i), because Fill adds the rows in History order and sorting stays off. The save
 * and diff commands read versions through Project->GetVersion. Compare, annotate and restore use
 * EntryVersion, which comes from the check-in's position in the project's histories. ShowHistory
 * runs the dialog modally, and ReleaseAfterViewers then keeps it alive while viewer windows opened
 * from it remain visible.
 */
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
#include "repository/TProjectState.h"
#include "repository/TVersionRestore.h"
#include "repository/TpjFile.h"
#include "repository/TpjHistory.h"
#include "ui/diffview/ShowDiff.h"
#include "ui/fileview/TFmFileView.h"
#include "ui/history/TActionButton.h"
#include "ui/history/TAnnotateWindow.h"
#include "ui/history/TVersionCompare.h"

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

// The base title; Fill appends the check-in date in parentheses, giving "View change history
// (<date>)".
const char* const CaptionText = "View change history";
// Appended to the target path in the replace question; "\r" breaks the line in the message box.
const char* const ReplaceText = " already exists.\rDo you want to replace it?";
const char* const ReplaceCaption = "warning";
const char* const FolderPrompt = "Select directory: ";
// Title prefixes for the file viewer when only one side of a file's change has a version.
const char* const NewerPrefix = "[newer] - ";
const char* const OlderPrefix = "[older] - ";
constexpr int HelpContext = 7;
// The fixed dialog size, also used to centre the dialog on the screen.
constexpr int ClientWidth = 614;
constexpr int ClientHeight = 443;

// fromStdString reads the bytes as UTF-8.
QString FromBytes(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

// The order matters: ChooseFolder is set before any command can run, BuildForm creates the widgets
// Fill writes to, and actlst1Update runs last, so that with no row selected every command starts
// disabled.
TFmHisView::TFmHisView(QWidget* owner, const TpjHistory* history, TProject* project)
    : QDialog(owner), History(history), Project(project)
{
    ChooseFolder = [this] { return DefaultChooseFolder(); };
    BuildForm();
    Fill();
    actlst1Update();
}

// Only direct children are disconnected; these include the viewer windows and the destroyed
// connections ReleaseAfterViewers made on them.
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
    // The size cannot change; the comment box keeps its fixed height and the file list takes the
    // rest.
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
    // A grey base marks the comment box as read-only.
    pal.setColor(QPalette::Base, QColor(192, 192, 192));
    mmoRmk->setPalette(pal);
    auto* l1 = new QVBoxLayout(grp1);
    l1->addWidget(mmoRmk);
    // With the fixed height, the stretch factor 1 given to grp2 below lets the file list take all
    // the remaining height.
    grp1->setFixedHeight(120);

    grp2 = new QGroupBox(QStringLiteral("Change file list"), this);
    grp2->setObjectName(QStringLiteral("grp2"));
    lvHisView = new QTreeWidget(grp2);
    lvHisView->setObjectName(QStringLiteral("lvHisView"));
    // Columns 0 (name) and 2 (full path) get designed widths that Fill later widens; column 1
    // (state) keeps the default width.
    lvHisView->setColumnCount(3);
    lvHisView->setHeaderLabels({QStringLiteral("File Name"), QStringLiteral("State"),
                                QStringLiteral("Full Path")});
    lvHisView->setRootIsDecorated(false);
    lvHisView->setItemsExpandable(false);
    lvHisView->setUniformRowHeights(true);
    lvHisView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvHisView->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvHisView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Sorting must stay off: the handlers read History->Record(i) for row i, so reordered rows
    // would act on the wrong files.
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
    actCompareWork = makeAction("actCompareWork", "Compare with &Working File");
    connect(actCompareWork, &QAction::triggered, this, &TFmHisView::actCompareWorkExecute);
    actAnnotate = makeAction("actAnnotate", "&Annotate");
    connect(actAnnotate, &QAction::triggered, this, &TFmHisView::actAnnotateExecute);
    actRestore = makeAction("actRestore", "&Restore...");
    connect(actRestore, &QAction::triggered, this, &TFmHisView::actRestoreExecute);

    btnBefore = new TActionButton(actBefore, this);
    btnBefore->setObjectName(QStringLiteral("btnBefore"));
    btnAfter = new TActionButton(actAfter, this);
    btnAfter->setObjectName(QStringLiteral("btnAfter"));
    btnDiff = new TActionButton(actViewDiff, this);
    btnDiff->setObjectName(QStringLiteral("btnDiff"));
    btnCompareWork = new TActionButton(actCompareWork, this);
    btnCompareWork->setObjectName(QStringLiteral("btnCompareWork"));
    btnAnnotate = new TActionButton(actAnnotate, this);
    btnAnnotate->setObjectName(QStringLiteral("btnAnnotate"));
    btnRestore = new TActionButton(actRestore, this);
    btnRestore->setObjectName(QStringLiteral("btnRestore"));
    btnOK = new QPushButton(QStringLiteral("&Close"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // Only the designed default button answers Enter; Escape closes through QDialog.
    for (QPushButton* b : {btnBefore, btnAfter, btnOK, btnCompareWork, btnAnnotate, btnRestore})
        b->setAutoDefault(false);
    // Enter runs View Diff, the default command.
    btnDiff->setDefault(true);
    // Close rejects the dialog, which ends the modal run in ShowHistory.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::reject);

    // Every selection change enables or disables all six commands together.
    connect(lvHisView, &QTreeWidget::itemSelectionChanged, this, &TFmHisView::actlst1Update);
    // A double-click runs View Diff only when it is enabled, that is, when at least one row is
    // selected.
    connect(lvHisView, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (actViewDiff->isEnabled())
            actViewDiff->trigger();
    });

    // The commands on the versions of a file and its working file, in a row of their own
    // above the designed buttons.
    auto* fileButtons = new QHBoxLayout;
    fileButtons->addWidget(btnCompareWork);
    fileButtons->addWidget(btnAnnotate);
    fileButtons->addWidget(btnRestore);
    fileButtons->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnBefore);
    buttons->addWidget(btnAfter);
    buttons->addWidget(btnDiff);
    buttons->addWidget(btnOK);
    auto* top = new QVBoxLayout(this);
    top->addWidget(grp1);
    top->addWidget(grp2, 1);
    top->addLayout(fileButtons);
    top->addLayout(buttons);

    setTabOrder(lvHisView, btnCompareWork);
    setTabOrder(btnCompareWork, btnAnnotate);
    setTabOrder(btnAnnotate, btnRestore);
    setTabOrder(btnRestore, btnBefore);
    setTabOrder(btnBefore, btnAfter);
    setTabOrder(btnAfter, btnDiff);
    setTabOrder(btnDiff, btnOK);

    // Centred on the screen, not on the owner.
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // For an available area of 1920x1040 at the origin, the centre is (959,519), so the
        // top-left corner goes to (652,298).
        move(area.center() - QPoint(ClientWidth / 2, ClientHeight / 2));
    }
}

// Rows are built in History order, so row k shows History->FileNameAt(k), and the handlers rely on
// that. Each wide column grows to its widest text in the list's font, plus ColumnMargin. For
// example, a widest name of 150 px gives column 0 a width of 160. If every name is narrower, the
// column keeps 100 + 10 = 110.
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
    for (int32_t k = 0; k < History->Count(); ++k) {
        const QString name = FromBytes(platform::ExtractFileName(History->FileNameAt(k)));
        const QString path = FromBytes(History->FileNameAt(k));
        auto* item = new QTreeWidgetItem(QStringList{name, FromBytes(History->ActionWord(k)), path});
        rows << item;
        nameWidth = std::max(nameWidth, metrics.horizontalAdvance(name));
        pathWidth = std::max(pathWidth, metrics.horizontalAdvance(path));
    }
    // All rows are added in one call, after the loop has measured them.
    lvHisView->addTopLevelItems(rows);
    lvHisView->setColumnWidth(0, nameWidth + ColumnMargin);
    lvHisView->setColumnWidth(2, pathWidth + ColumnMargin);
}

// A null project or an index outside 0..HistoryCount()-1 returns without showing anything.
void TFmHisView::ShowHistory(QWidget* parent, TProject* project, int historyIndex)
{
    if (!project || historyIndex < 0 || historyIndex >= project->HistoryCount())
        return;
    // The dialog is created with new and never deleted here; ReleaseAfterViewers decides when it
    // is freed.
    auto* dialog = new TFmHisView(parent, project->Histories(historyIndex), project);
    TModalRunner::Exec(*dialog);
    // The pointer must not be used after this call, because the dialog may already be deleted.
    dialog->ReleaseAfterViewers();
}

// Counts the direct child windows that are still visible; hidden children are not waited for. For
// example, with two open viewers, OpenViewers becomes 2; the first destroyed viewer brings it to
// 1, and the second to 0, which schedules deleteLater. deleteLater defers the deletion, because
// the count reaches 0 inside a child's destroyed signal.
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
    // No visible viewer, so the dialog is freed before this call returns.
    if (OpenViewers == 0)
        delete this;
}

void TFmHisView::actlst1Update()
{
    const bool any = !lvHisView->selectedItems().isEmpty();
    actBefore->setEnabled(any);
    actAfter->setEnabled(any);
    actViewDiff->setEnabled(any);
    actCompareWork->setEnabled(any);
    actAnnotate->setEnabled(any);
    actRestore->setEnabled(any);
}

void TFmHisView::actBeforeExecute()
{
    SaveVersions(true);
}

void TFmHisView::actAfterExecute()
{
    SaveVersions(false);
}

// An empty choice cancels. A folder that does not exist also ends the command, with no message.
// encodeName gives the file-system encoding of the path. A trailing '/' is added so SaveEntry can
// append the bare file name; for example, "/tmp/out" becomes "/tmp/out/".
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
    // The first exception ends the loop: files of earlier rows stay written, and later rows are
    // not saved.
    try {
        for (int i = 0; i < lvHisView->topLevelItemCount(); ++i)
            if (lvHisView->topLevelItem(i)->isSelected())
                SaveEntry(History->Record(i), before, folder);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// GetVersion returns no content when the file has no version on the requested side, and then
// nothing is written. isText is ignored here, so binary versions are saved too. Only the file name
// is kept, so two selected files with the same name in different folders go to the same target,
// and the second one brings the replace question.
void TFmHisView::SaveEntry(const TpjHisRec& entry, bool before, const std::string& folder)
{
    bool isText = false;
    const std::optional<std::string> content =
        Project->GetVersion(History, entry.FileId, before, isText);
    if (!content)
        return;
    const std::string target = folder + platform::ExtractFileName(entry.FileName);
    if (platform::PathExists(target)) {
        // Yes is the default answer.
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

// Each selected row opens its own viewer; an exception stops the loop and shows the error.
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

// Three cases are handled. If only the newer version exists and it is text, it opens alone with
// the "[newer]" prefix, and the older-only case works the same way. If both exist and both are
// text, they are compared. Any mix where a present version is binary does nothing.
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
        // The BCDiffer setting sends the two copies to the external compare tool; otherwise the
        // built-in diff opens, with a caption that names both sides by the check-in date.
        if (AppSettings().BCDiffer())
            TVersionCompare::CompareCopiesExternally(*older, *newer, entry.FileName);
        else
            ShowDiffTexts(*older, *newer,
                          TDiffTitles{std::string(),
                                      DiffCaption(entry.FileName, "before check-in " + platform::FormatDateTime(History->Date),
                                                  "check-in " + platform::FormatDateTime(History->Date)),
                                      entry.FileName},
                          false, this);
    }
    // Anything else (no version, or a binary one) is passed over.
}

// The viewer is parented to the dialog, so it takes input while the dialog is modal, and
// ReleaseAfterViewers counts it.
void TFmHisView::ShowAlone(const std::string& content, const QString& title)
{
    TFmFileView::ShowFileView(QByteArray::fromStdString(content), title, false, this);
}


// QFileDialog returns an empty string when the user cancels, and SaveVersions treats that as
// cancel.
QString TFmHisView::DefaultChooseFolder()
{
    return QFileDialog::getExistingDirectory(this, QString::fromLatin1(FolderPrompt));
}

// The exception text is read as UTF-8.
void TFmHisView::ShowError(const std::exception& e)
{
    TMessageBox::Error(this, FromBytes(e.what()));
}

// The check: the first six characters of Action must equal ActionDelete. For a check-in at
// position 5, a changed file gives version 5 and a deleted file gives version 4. A deletion at
// position 0 gives -1, and a check-in not found gives -1 or -2; callers skip any negative version.
int32_t TFmHisView::EntryVersion(const TpjHisRec& entry) const
{
    // The version the check-in left; for a deletion, the last one before it.
    int32_t position = HistoryPosition();
    if (entry.Action.compare(0, 6, ActionDelete) == 0)
        --position;
    return position;
}

// The search compares pointers, so it finds only the very object the dialog was given; otherwise
// it returns -1.
int32_t TFmHisView::HistoryPosition() const
{
    for (int32_t i = 0; i < Project->HistoryCount(); ++i)
        if (Project->Histories(i) == History)
            return i;
    return -1;
}

// A file no longer in the project gets a message and is skipped, and the other selected rows still
// run. The viewer Compare returns is not kept here.
void TFmHisView::actCompareWorkExecute()
{
    for (int i = 0; i < lvHisView->topLevelItemCount(); ++i) {
        if (!lvHisView->topLevelItem(i)->isSelected())
            continue;
        const TpjHisRec& entry = History->Record(i);
        if (!Project->FindFile(entry.FileId)) {
            TMessageBox::Show(this,
                              FromBytes(platform::ExtractFileName(entry.FileName)) +
                                  QStringLiteral(" is no longer a file of project [") + FromBytes(Project->Name) +
                                  QStringLiteral("]; it has no working file to compare with."),
                              QString(), TMsgIcon::Information, mbOK, mbOK);
            continue;
        }
        const int32_t version = EntryVersion(entry);
        if (version >= 0)
            TVersionCompare::Compare(this, *Project, entry.FileId, version, TVersionCompare::WorkingFile);
    }
}

// Rows whose version comes out negative are skipped silently.
void TFmHisView::actAnnotateExecute()
{
    for (int i = 0; i < lvHisView->topLevelItemCount(); ++i) {
        if (!lvHisView->topLevelItem(i)->isSelected())
            continue;
        const TpjHisRec& entry = History->Record(i);
        const int32_t version = EntryVersion(entry);
        if (version >= 0)
            TAnnotateWindow::ShowVersion(this, *Project, entry.FileId, version);
    }
}

// Each entry asks its own question, so declining one skips only that file.
void TFmHisView::actRestoreExecute()
{
    // The entries are copied first: restoring reads the repository again.
    std::vector<TpjHisRec> entries;
    for (int i = 0; i < lvHisView->topLevelItemCount(); ++i)
        if (lvHisView->topLevelItem(i)->isSelected())
            entries.push_back(History->Record(i));
    for (const TpjHisRec& entry : entries)
        RestoreEntry(entry);
}

// With no current file, asNewFile is true and the question offers to add the file again. Otherwise
// the question names the working path and adds a note for the fsIn and fsOut states; other states
// get no note. A declined question returns with no change. A result other than Done shows the
// outcome's message, and exceptions are shown as errors.
void TFmHisView::RestoreEntry(const TpjHisRec& entry)
{
    const int32_t version = EntryVersion(entry);
    if (version < 0)
        return;
    const QString name = FromBytes(platform::ExtractFileName(entry.FileName));
    // The caption of the check-in whose version is restored, the same one the version name uses
    // elsewhere.
    const QString which = FromBytes(TProjectState::CheckInCaption(*Project, version));
    const TpjFile* file = Project->FindFile(entry.FileId);
    const bool asNewFile = file == nullptr;
    QString question;
    if (asNewFile) {
        // A file that left the project comes back only when the user asks for it.
        question = name + QStringLiteral(" has left project [") + FromBytes(Project->Name) +
                   QStringLiteral("].\rAdd it again as a new file with its version of ") + which +
                   QStringLiteral("?\r\r") + FromBytes(entry.FileName);
    } else {
        question = QStringLiteral("Restore ") + name + QStringLiteral(" to its version of ") + which +
                   QStringLiteral("?\r\r") + FromBytes(file->FileName);
        if (file->State == fsIn)
            question += QStringLiteral("\r\rThe file is checked out first.");
        else if (file->State == fsOut)
            question += QStringLiteral("\r\rThe changes in the working file are lost.");
    }
    if (!TMessageBox::Confirm(this, question, true))
        return;
    try {
        const TVersionRestore::TOutcome outcome =
            TVersionRestore::Restore(*Project, entry.FileId, version, asNewFile, std::string());
        if (outcome.Result != TVersionRestore::TResult::Done)
            TMessageBox::Error(this, FromBytes(outcome.Message));
    } catch (const std::exception& e) {
        ShowError(e);
    }
}
