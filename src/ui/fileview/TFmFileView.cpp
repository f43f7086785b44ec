/*
 * Shows one file's text in the editor, read-only or editable, inside a main window. The
 * ShowFileView entry points turn bytes, a stream or lines into bytes, build the window, load the
 * highlighter rule files through Create, load the text and show it maximized, or return null when
 * a rule file fails. UpdateActions keeps the enabled states, the title and the five status panels
 * up to date, on the editor's signals and on a 250 ms timer. IsModified is set by any text change
 * and cleared by loading and by a successful save; AskToSaveChanges consults it before opening
 * another file or closing this window or its owner's.
 */
#include "ui/fileview/TFmFileView.h"

#include "app/AppGlobals.h"
#include "app/THelpHandler.h"
#include "app/TMessageBox.h"
#include "app/TModalRunner.h"
#include "platform/AtomicWrite.h"
#include "platform/EFileError.h"
#include "platform/FileHelpers.h"
#include "ui/diffview/TFmGotoLn.h"
#include "ui/editor/CheckedInSaveRefusal.h"
#include "ui/editor/HighlighterFileFilter.h"
#include "ui/editor/THighlighter.h"
#include "ui/editor/TTextEditor.h"
#include "ui/fileview/TFmFind.h"
#include "ui/fileview/TFmHighLight.h"
#include "ui/fileview/TKeyboardLeds.h"

#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include <cerrno>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Caption = QStringLiteral("View file");
const QString SaveFailed = QStringLiteral("Can't save file, it maybe READ ONLY.");

// The hint becomes both status tip and tool tip, so panel 0 of the status bar shows it on hover
// (see event); an empty shortcut leaves the action without one.
QAction* MakeAction(QObject* parent, const char* name, const QString& caption, const QString& hint,
                    const QKeySequence& shortcut = QKeySequence())
{
    auto* a = new QAction(caption, parent);
    a->setObjectName(QLatin1String(name));
    a->setStatusTip(hint);
    a->setToolTip(hint);
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    return a;
}

// The file-name part of a name: after the last '/', '\' or ':'.
QString FilePart(const QString& name)
{
    // Takes the greatest index of the three separators; with none, cut stays -1 and mid(0) gives
    // the whole name. Example: "C:\dir/a.txt" has ':' at 1, '\' at 2 and '/' at 6, so the result
    // is "a.txt".
    qsizetype cut = -1;
    for (QChar sep : {QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char(':')})
        cut = std::max(cut, name.lastIndexOf(sep));
    return name.mid(cut + 1);
}

} // namespace

// ---- entry points --------------------------------------------------------------------------

TFmFileView* TFmFileView::ShowFileView(const QByteArray& bytes, const QString& fileName, bool editable,
                                       QWidget* owner)
{
    // The window is built before anything is shown; if a rule file fails to load, the half-built
    // window is deleted, the error shown, and the caller gets null.
    auto* view = new TFmFileView(fileName, editable, owner);
    QString error;
    if (!view->Create(HighlighterFolder(), &error)) {
        delete view;
        TMessageBox::Error(owner, error);
        return nullptr;
    }
    // The text goes into an editor that already has its highlighter and font from Create.
    view->LoadFromBytes(bytes);
    view->showMaximized();
    return view;
}

TFmFileView* TFmFileView::ShowFileView(QIODevice& stream, const QString& fileName, bool editable, QWidget* owner)
{
    QString error;
    // A stream that cannot be read, or a random-access one that cannot be rewound to its start, is
    // refused; a sequential stream is read from wherever it stands.
    if (!stream.isReadable() || (!stream.isSequential() && !stream.seek(0))) {
        TMessageBox::Error(owner, QStringLiteral("The text of \"%1\" cannot be read.").arg(fileName));
        return nullptr;
    }
    const QByteArray bytes = stream.readAll();
    return ShowFileView(bytes, fileName, editable, owner);
}

TFmFileView* TFmFileView::ShowFileView(const QStringList& lines, const QString& fileName, bool editable,
                                       QWidget* owner)
{
    QByteArray bytes;
    // Each line gets an LF, so the editor sees a final line end and keeps one when saving; an
    // empty list gives empty bytes.
    for (const QString& line : lines)
        bytes += line.toUtf8() + '\n';
    return ShowFileView(bytes, fileName, editable, owner);
}

// ---- creation ------------------------------------------------------------------------------

TFmFileView::TFmFileView(const QString& fileName, bool editable, QWidget* owner)
    : QMainWindow(owner, Qt::Window), Name(fileName), IsEditable(editable)
{
    setObjectName(QStringLiteral("TFmFileView"));
    // The window deletes itself when closed, so the pointer ShowFileView returns must not be kept
    // past the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Caption);
    resize(696, 472);
    THelpHandler::SetContext(this, 6);

    pnl1 = new QWidget(this);
    pnl1->setObjectName(QStringLiteral("pnl1"));
    auto* layout = new QHBoxLayout(pnl1);
    layout->setContentsMargins(4, 0, 4, 0); // the editor at left 4, panel width - 8
    sysedt = new TTextEditor(pnl1);
    sysedt->setObjectName(QStringLiteral("sysedt"));
    layout->addWidget(sysedt);
    setCentralWidget(pnl1);
    sysedt->SetReadOnly(!IsEditable);
    sysedt->SetTabWidth(AppSettings().TabWidth());
    // Loading and a successful save clear the flag afterwards; every other text change leaves the
    // window marked modified.
    connect(sysedt, &TTextEditor::TextChanged, this, [this] { IsModified = true; });

    statMain = new QStatusBar(this);
    statMain->setObjectName(QStringLiteral("statMain"));
    setStatusBar(statMain);
    // Panel 0 stretches and shows hints; 1 holds the read-only note, 2 and 3 the NUM and CAP
    // lights, 4 the caret's line and column. All but panel 0 have fixed widths, and panels 2 to 4
    // are centred.
    const int widths[5] = {50, 150, 50, 50, 120};
    for (int i = 0; i < 5; ++i) {
        statPanels[i] = new QLabel(statMain);
        statPanels[i]->setObjectName(QStringLiteral("statPanel%1").arg(i));
        statPanels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (i == 0) {
            statPanels[i]->setMinimumWidth(widths[i]);
            statMain->addWidget(statPanels[i], 1);
        } else {
            statPanels[i]->setFixedWidth(widths[i]);
            if (i >= 2)
                statPanels[i]->setAlignment(Qt::AlignCenter);
            statMain->addWidget(statPanels[i], 0);
        }
    }

    // The actions must exist before CreateMenus places them in the menus, the toolbar and the
    // context menu; both need the editor made above.
    CreateActions();
    CreateMenus();

    // The window that owns this one takes it along when it closes (the program ends with
    // the main window): unsaved edits are asked about first, and may stop that close.
    if (owner)
        owner->window()->installEventFilter(this);

    // Polled as well as driven by the editor's signals, since the lock-key lights change without
    // any editor signal.
    IdleTimer = new QTimer(this);
    IdleTimer->setInterval(250);
    connect(IdleTimer, &QTimer::timeout, this, &TFmFileView::UpdateActions);
    IdleTimer->start();
    for (auto signal : {&TTextEditor::CaretMoved, &TTextEditor::SelectionChanged, &TTextEditor::TextChanged,
                        &TTextEditor::UndoRedoChanged})
        connect(sysedt, signal, this, &TFmFileView::UpdateActions);
}

TFmFileView::~TFmFileView()
{
    // The editor lets go of its highlighter before the highlighters go, last first.
    sysedt->SetHighlighter(nullptr);
    while (!HighlighterList.empty())
        HighlighterList.pop_back();
}

// Rebuilds the highlighter list from scratch; the editor drops its highlighter first so it never
// points at one being destroyed.
bool TFmFileView::Create(const QString& highlighterFolder, QString* error)
{
    sysedt->SetHighlighter(nullptr);
    while (!HighlighterList.empty())
        HighlighterList.pop_back();
    // The first rule file that fails to load ends Create with its error, before the rule menu, the
    // automatic choice or the font are touched.
    for (const QString& path : HighlighterRuleFiles(highlighterFolder)) {
        auto h = std::make_unique<THighlighter>();
        if (!h->LoadFromFile(path, error))
            return false;
        HighlighterList.push_back(std::move(h));
    }
    // The menu is filled before the automatic choice, so SelectRule finds the item to check for
    // the chosen rule.
    FillRuleMenu();
    ChooseAutomaticHighlighter();

    // The family and the whole point size come from the settings that ApplyFont writes.
    QFont font(QString::fromStdString(AppSettings().FontName()), AppSettings().FontSize());
    sysedt->SetEditorFont(font);
    UpdateActions();
    return true;
}

void TFmFileView::CreateActions()
{
    QStyle* st = style();
    actOpen = MakeAction(this, "actOpen", QStringLiteral("&Open..."), QStringLiteral("Open file"),
                         QKeySequence(Qt::CTRL | Qt::Key_O));
    actOpen->setIcon(st->standardIcon(QStyle::SP_DialogOpenButton));
    actSave = MakeAction(this, "actSave", QStringLiteral("&Save"), QStringLiteral("Save file"),
                         QKeySequence(Qt::CTRL | Qt::Key_S));
    actSave->setIcon(st->standardIcon(QStyle::SP_DialogSaveButton));
    actFind = MakeAction(this, "actFind", QStringLiteral("&Find"), QStringLiteral("Find"),
                         QKeySequence(Qt::CTRL | Qt::Key_F));
    actFind->setIcon(st->standardIcon(QStyle::SP_FileDialogContentsView));
    actUndo = MakeAction(this, "actUndo", QStringLiteral("&Undo"), QStringLiteral("Undo"));
    actUndo->setIcon(st->standardIcon(QStyle::SP_ArrowBack));
    actRedo = MakeAction(this, "actRedo", QStringLiteral("&Redo"), QStringLiteral("Redo"));
    actRedo->setIcon(st->standardIcon(QStyle::SP_ArrowForward));
    actSelAll = MakeAction(this, "actSelAll", QStringLiteral("Select &All"), QStringLiteral("Select all"));
    actCopy = MakeAction(this, "actCopy", QStringLiteral("&Copy"), QStringLiteral("Copy to clipboard"));
    actCut = MakeAction(this, "actCut", QStringLiteral("Cu&t"), QStringLiteral("Cut to clipboard"));
    actPaste = MakeAction(this, "actPaste", QStringLiteral("&Paste"), QStringLiteral("Paste from clipboard"));
    actChangeFont = MakeAction(this, "actChangeFont", QStringLiteral("&Font"), QStringLiteral("Change default font"));
    actSetHighLight = MakeAction(this, "actSetHighLight", QStringLiteral("&Current Highlight"),
                                 QStringLiteral("Set current highlight"));

    connect(actOpen, &QAction::triggered, this, &TFmFileView::actOpenExecute);
    connect(actSave, &QAction::triggered, this, &TFmFileView::actSaveExecute);
    connect(actFind, &QAction::triggered, this, &TFmFileView::actFindExecute);
    // The edit actions call the editor directly; their enabled states are kept by UpdateActions.
    connect(actUndo, &QAction::triggered, sysedt, &TTextEditor::Undo);
    connect(actRedo, &QAction::triggered, sysedt, &TTextEditor::Redo);
    connect(actSelAll, &QAction::triggered, sysedt, &TTextEditor::SelectAll);
    connect(actCopy, &QAction::triggered, sysedt, &TTextEditor::Copy);
    connect(actCut, &QAction::triggered, sysedt, &TTextEditor::Cut);
    connect(actPaste, &QAction::triggered, sysedt, &TTextEditor::Paste);
    actFindNext = MakeAction(this, "actFindNext", QStringLiteral("Find &Next"), QStringLiteral("Find the next match"),
                             QKeySequence(Qt::Key_F3));
    actFindPrevious = MakeAction(this, "actFindPrevious", QStringLiteral("Find Pre&vious"),
                                 QStringLiteral("Find the previous match"), QKeySequence(Qt::SHIFT | Qt::Key_F3));
    actGotoLine = MakeAction(this, "actGotoLine", QStringLiteral("&Go to Line..."), QStringLiteral("Go to line"),
                             QKeySequence(Qt::CTRL | Qt::Key_G));
    // Both repeat the find dialog's text in one direction; without a text they open the dialog
    // instead (see FindAgain).
    connect(actFindNext, &QAction::triggered, this, [this] { FindAgain(true); });
    connect(actFindPrevious, &QAction::triggered, this, [this] { FindAgain(false); });
    connect(actGotoLine, &QAction::triggered, this, &TFmFileView::actGotoLineExecute);
    connect(actChangeFont, &QAction::triggered, this, &TFmFileView::actChangeFontExecute);
    connect(actSetHighLight, &QAction::triggered, this, &TFmFileView::actSetHighLightExecute);
}

void TFmFileView::CreateMenus()
{
    QMenuBar* mmMain = menuBar();
    mmMain->setObjectName(QStringLiteral("mmMain"));

    QMenu* file = mmMain->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mniFile"));
    file->addAction(actOpen);
    file->addAction(actSave);
    file->addSeparator();
    mniClose = MakeAction(this, "mniClose", QStringLiteral("Close"), QStringLiteral("Close"),
                          QKeySequence(Qt::CTRL | Qt::Key_E));
    // Close goes through closeEvent, so unsaved edits are asked about first.
    connect(mniClose, &QAction::triggered, this, &QWidget::close);
    file->addAction(mniClose);

    QMenu* edit = mmMain->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mniEdit"));
    edit->addAction(actFind);
    edit->addAction(actFindNext);
    edit->addAction(actFindPrevious);
    edit->addAction(actGotoLine);
    edit->addSeparator();
    edit->addAction(actUndo);
    edit->addAction(actRedo);
    edit->addSeparator();
    edit->addAction(actSelAll);
    edit->addAction(actCopy);
    edit->addAction(actCut);
    edit->addAction(actPaste);

    QMenu* option = mmMain->addMenu(QStringLiteral("&Option"));
    option->setObjectName(QStringLiteral("mniOption"));
    option->addAction(actChangeFont);
    mniHighLight = option->addMenu(QStringLiteral("&Rule"));
    mniHighLight->setObjectName(QStringLiteral("mniHighLight"));
    mniHighLight->menuAction()->setStatusTip(QStringLiteral("Select highlight rule"));
    // The rule items form an exclusive group; each carries its index into HighlighterList as data,
    // and None carries -1, which SelectRule turns into no highlighter.
    ruleGroup = new QActionGroup(this);
    ruleGroup->setExclusive(true);
    mniNone = new QAction(QStringLiteral("&None"), this);
    mniNone->setObjectName(QStringLiteral("mniNone"));
    mniNone->setData(-1);
    mniNone->setCheckable(true);
    mniNone->setChecked(true);
    ruleGroup->addAction(mniNone);
    mniHighLight->addAction(mniNone);
    mniHighLight->addSeparator();
    connect(ruleGroup, &QActionGroup::triggered, this, [this](QAction* a) { SelectRule(a->data().toInt()); });
    option->addSeparator();
    option->addAction(actSetHighLight);

    tlbMain = addToolBar(QStringLiteral("Main"));
    tlbMain->setObjectName(QStringLiteral("tlbMain"));
    tlbMain->setMovable(false);
    tlbMain->setIconSize(QSize(16, 16));
    tlbMain->addSeparator();
    tlbMain->addAction(actOpen);
    tlbMain->addAction(actSave);
    tlbMain->addSeparator();
    tlbMain->addAction(actUndo);
    tlbMain->addAction(actRedo);
    tlbMain->addSeparator();
    tlbMain->addAction(actFind);

    pmFile = new QMenu(this);
    pmFile->setObjectName(QStringLiteral("pmFile"));
    pmFile->addAction(actFind);
    pmFile->addSeparator();
    pmFile->addAction(actUndo);
    pmFile->addAction(actRedo);
    pmFile->addSeparator();
    pmFile->addAction(actSelAll);
    pmFile->addAction(actCopy);
    pmFile->addAction(actCut);
    pmFile->addAction(actPaste);
    sysedt->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sysedt, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmFile->popup(sysedt->viewport()->mapToGlobal(at)); });
}

void TFmFileView::FillRuleMenu()
{
    // Every item but None is removed and deleted, then one checkable item per highlighter is added
    // in list order with its index as data, so item data and list index agree.
    for (QAction* a : ruleGroup->actions())
        if (a != mniNone) {
            ruleGroup->removeAction(a);
            mniHighLight->removeAction(a);
            delete a;
        }
    for (size_t i = 0; i < HighlighterList.size(); ++i) {
        auto* item = new QAction(HighlighterList[i]->LanguageName(), this);
        item->setObjectName(QStringLiteral("mniRule%1").arg(i));
        item->setData(static_cast<int>(i));
        item->setCheckable(true);
        ruleGroup->addAction(item);
        mniHighLight->addAction(item);
    }
}

// ---- highlighter ---------------------------------------------------------------------------

int TFmFileView::AutomaticRule(const QString& fileName, const QStringList& defaultFilters)
{
    const QString part = FilePart(fileName);
    const qsizetype dot = part.lastIndexOf(QLatin1Char('.'));
    // Both sides are upper-cased so case does not matter. Example: "/src/Main.cpp" gives "*.CPP";
    // a filter "C++ (*.cpp;*.h)|*.cpp;*.h" gives masks "*.CPP;*.H;", which contain it, so that
    // filter's index is returned.
    const QString pattern = (QStringLiteral("*") + (dot >= 0 ? part.mid(dot) : QString())).toUpper();
    for (int i = 0; i < defaultFilters.size(); ++i) {
        const QString& filter = defaultFilters[i];
        const qsizetype bar = filter.indexOf(QLatin1Char('|'));
        // Only the part after the first '|' is searched; a filter without one has no masks and
        // never matches.
        const QString masks = bar >= 0 ? (filter.mid(bar + 1) + QLatin1Char(';')).toUpper() : QString();
        if (masks.contains(pattern))
            return i;
    }
    // The first matching filter wins; -1 means no highlighter in SelectRule.
    return -1;
}

void TFmFileView::ChooseAutomaticHighlighter()
{
    sysedt->SetHighlighter(nullptr);
    QStringList filters;
    for (const auto& h : HighlighterList)
        filters << h->DefaultFilter();
    // The filters are listed in HighlighterList's order, so the index found is also the
    // highlighter's index.
    SelectRule(AutomaticRule(Name, filters));
}

void TFmFileView::SelectRule(int tag)
{
    Rule = tag;
    // Any tag outside the list, -1 included, leaves the editor without a highlighter, while Rule
    // keeps the tag as given.
    if (tag >= 0 && tag < static_cast<int>(HighlighterList.size()))
        sysedt->SetHighlighter(HighlighterList[tag].get());
    else
        sysedt->SetHighlighter(nullptr);
    // The exclusive group unchecks the others; with no item of that tag, the checks stay as they
    // were.
    for (QAction* a : ruleGroup->actions())
        if (a->data().toInt() == tag)
            a->setChecked(true);
}

void TFmFileView::actSetHighLightExecute()
{
    THighlighter* hl = sysedt->Highlighter();
    if (!hl)
        return;
    // The dialog edits the current highlighter in place, and each change it signals repaints the
    // editor at once.
    TFmHighLight dialog(this, hl);
    connect(&dialog, &TFmHighLight::HighlighterChanged, sysedt, &TTextEditor::RefreshHighlighting);
    const int result = TModalRunner::Exec(dialog);
    QString error;
    // Accepting saves the rules with SaveToFile, any other result reloads them with LoadFromFile,
    // both given an empty path.
    const bool ok = result == QDialog::Accepted ? hl->SaveToFile(QString(), &error) : hl->LoadFromFile(QString(), &error);
    // Clearing first makes the second call a real change although the pointer is the same, so the
    // editor takes up the rules as they now stand.
    sysedt->SetHighlighter(nullptr);
    sysedt->SetHighlighter(hl);
    sysedt->viewport()->update();
    // The highlighter is set again even when saving or reloading failed; only then is the error
    // shown.
    if (!ok)
        TMessageBox::Error(this, error);
}

// ---- loading and saving --------------------------------------------------------------------

void TFmFileView::LoadFromBytes(const QByteArray& bytes)
{
    sysedt->LoadFromBytes(bytes);
    // Cleared after the editor load, so a TextChanged the load may emit does not leave the window
    // marked modified.
    IsModified = false;
    UpdateActions();
}

bool TFmFileView::LoadFromStream(QIODevice& stream, QString* error)
{
    // The same check as the stream entry point, but the reason goes to error, only when one is
    // given.
    if (!stream.isReadable() || (!stream.isSequential() && !stream.seek(0))) {
        if (error)
            *error = QStringLiteral("The text of \"%1\" cannot be read.").arg(Name);
        return false;
    }
    LoadFromBytes(stream.readAll());
    return true;
}

void TFmFileView::actOpenExecute()
{
    // Edits not saved yet are not replaced without a question.
    if (!AskToSaveChanges())
        return;
    // Built once and kept, so its filter list comes from the highlighters loaded when Open is
    // first used.
    if (!dlgOpen) {
        dlgOpen = new QFileDialog(this, QStringLiteral("Open"));
        dlgOpen->setObjectName(QStringLiteral("dlgOpen"));
        dlgOpen->setFileMode(QFileDialog::ExistingFile);
        dlgOpen->setAcceptMode(QFileDialog::AcceptOpen);
        // A chosen symbolic link comes back as the link's own path; Save later writes through it
        // to its target.
        dlgOpen->setOption(QFileDialog::DontResolveSymlinks, true);
        // The descriptions already name their masks; Qt's own copy of them is not shown.
        dlgOpen->setOption(QFileDialog::HideNameFilterDetails, true);
        // Built from the highlighters this window loaded: the rule files are not read again.
        QStringList defaults;
        for (const auto& h : HighlighterList)
            defaults << h->DefaultFilter();
        const QStringList filters = QtNameFilters(FileFilterOf(defaults));
        dlgOpen->setNameFilters(filters);
    }
    // Every kind of file can be opened at once: the all-files entry (the last) is selected.
    const QStringList filters = dlgOpen->nameFilters();
    if (!filters.isEmpty())
        dlgOpen->selectNameFilter(filters.last());
    // The folder of the file shown, when it is one on disk; else the last folder opened from.
    const QFileInfo current(Name);
    if (!Name.isEmpty() && current.isAbsolute() && current.absoluteDir().exists())
        dlgOpen->setDirectory(current.absolutePath());
    else
        dlgOpen->setDirectory(QString::fromStdString(AppSettings().LastDir("Editor")));
    if (TModalRunner::Exec(*dlgOpen) != QDialog::Accepted)
        return;
    const QStringList chosen = dlgOpen->selectedFiles();
    // The dialog allows one existing file, so only the first entry is opened.
    if (!chosen.isEmpty())
        OpenFile(chosen.first());
}

bool TFmFileView::OpenFile(const QString& path)
{
    // The file is read before anything of the window changes, so a file that cannot be read
    // leaves the window as it was (its name would otherwise become the target of Save while
    // the editor still holds the other text).
    // Opened as a regular file only: a pipe would block the window until someone writes.
    const int fd = platform::OpenRegularFile(QFile::encodeName(path).toStdString());
    // errno is read right after the failed open, before another call could change it.
    if (fd < 0) {
        const std::string reason = platform::SystemErrorText(errno);
        TMessageBox::Error(this, QStringLiteral("Cannot open file \"%1\". %2").arg(path, QString::fromStdString(reason)));
        return false;
    }
    QFile file;
    // On success the QFile owns the descriptor and closes it; when open fails it does not, so it
    // is closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        TMessageBox::Error(this, QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
        return false;
    }
    const QByteArray bytes = file.readAll();
    // A read error returns before Name, the editor or the flags change; the QFile closes the
    // descriptor as it goes out of scope.
    if (file.error() != QFileDevice::NoError) {
        TMessageBox::Error(this, QStringLiteral("Cannot read file \"%1\". %2").arg(path, file.errorString()));
        return false;
    }
    Name = path;
    const std::string native = QFile::encodeName(path).toStdString();
    // A file whose attributes cannot be read counts as read-only.
    IsEditable = platform::PathExists(native) && !platform::IsReadOnly(native);
    sysedt->SetReadOnly(!IsEditable);
    // LoadLines rather than LoadFromBytes, so the gutter keeps its digit count across files.
    sysedt->LoadLines(bytes);
    IsModified = false;
    // The highlighter follows the new file's extension, replacing any rule chosen by hand.
    ChooseAutomaticHighlighter();
    // The folder is stored with a trailing '/', e.g. "/data/a.txt" gives "/data/".
    QString folder = QFileInfo(path).absolutePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    AppSettings().SetLastDir("Editor", folder.toStdString());
    UpdateActions();
    return true;
}

void TFmFileView::actSaveExecute()
{
    // The editor's read-only flag guards saving even when the action is triggered while it should
    // be disabled.
    if (sysedt->IsReadOnly())
        return;
    QString target = Name;
    const QFileInfo info(Name);
    // A dangling link has no canonical path, so the name itself stays the target.
    if (info.isSymLink() && !info.canonicalFilePath().isEmpty())
        target = info.canonicalFilePath(); // write through a link, not over it
    // A working file that a project holds checked in is not written over: the project's
    // stored copy would no longer be the truth about it.
    const QString refusal = Name.isEmpty() ? QString() : CheckedInSaveRefusal(target);
    if (!refusal.isEmpty()) {
        TMessageBox::Error(this, refusal);
        return;
    }
    const std::string native = QFile::encodeName(target).toStdString();
    // An unnamed window never writes; it ends in the read-only message.
    bool ok = !Name.isEmpty() && !platform::IsReadOnly(native);
    if (ok) {
        struct stat st {};
        // Keeps the permission bits (the low 12 bits of st_mode) of the file being replaced; a
        // file that does not exist yet gets 0644.
        const mode_t mode = ::stat(native.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
        const QByteArray bytes = sysedt->SaveToBytes();
        // WriteFileAtomic reports failure by throwing; any std::exception becomes the same
        // message.
        try {
            platform::WriteFileAtomic(native, std::string_view(bytes.constData(), bytes.size()), mode);
        } catch (const std::exception&) {
            ok = false;
        }
    }
    // Only a successful write clears the flag, which is how AskToSaveChanges tells that a save
    // failed.
    if (ok)
        IsModified = false;
    else
        TMessageBox::Error(this, SaveFailed);
    UpdateActions();
}

// ---- font and find -------------------------------------------------------------------------

void TFmFileView::actChangeFontExecute()
{
    if (!dlgFont) {
        dlgFont = new QFontDialog(this);
        dlgFont->setObjectName(QStringLiteral("dlgFont"));
    }
    // The dialog opens on the face closest to the editor's current font rather than an arbitrary
    // face of its family.
    dlgFont->setCurrentFont(FontForDialog(sysedt->font()));
    if (TModalRunner::Exec(*dlgFont) == QDialog::Accepted)
        ApplyFont(dlgFont->selectedFont());
}

QFont TFmFileView::FontForDialog(const QFont& font)
{
    // The dialog picks the face by its style name; without one it may land on any face of
    // the family (an oblique one, say). The face of the family closest to the font's weight
    // and slant is named.
    QFont shown(font.family());
    shown.setPointSizeF(font.pointSizeF());
    QString best;
    int bestDistance = 1 << 30;
    // The font database does not count oblique faces as italic; their names tell.
    auto slanted = [&](const QString& style) {
        return QFontDatabase::italic(font.family(), style) || style.contains(QLatin1String("Italic"), Qt::CaseInsensitive) ||
               style.contains(QLatin1String("Oblique"), Qt::CaseInsensitive);
    };
    for (const QString& style : QFontDatabase::styles(font.family())) {
        // A slant mismatch adds 10000, more than any weight gap in Qt's 1 to 1000 range, so slant
        // decides first and weight second. Example: for an upright 400 font, "Bold" (700) scores
        // 300 and "Oblique" (400) 10000, so "Regular" (400) wins with 0.
        const int distance = (slanted(style) != font.italic() ? 10000 : 0) +
                             std::abs(QFontDatabase::weight(font.family(), style) - font.weight());
        // A strict comparison keeps the first face found among equal scores.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = style;
        }
    }
    // A family the database does not know has no styles, so the font keeps no face name.
    if (!best.isEmpty())
        shown.setStyleName(best);
    return shown;
}

void TFmFileView::ApplyFont(const QFont& chosen)
{
    AppSettings().SetFontName(chosen.family().toStdString());
    // The setting is rounded to whole points, e.g. 10.5 is stored as 11, while the editor gets the
    // exact size now; Create reads the rounded one next time.
    AppSettings().SetFontSize(qRound(chosen.pointSizeF()));
    // Family, size, weight and slant, but no face name: a font bound to one face could not
    // be made bold for the keywords the rules paint bold.
    QFont font(chosen.family());
    font.setPointSizeF(chosen.pointSizeF());
    font.setWeight(chosen.weight());
    font.setItalic(chosen.italic());
    font.setUnderline(chosen.underline());
    font.setStrikeOut(chosen.strikeOut());
    sysedt->SetEditorFont(font);
}

void TFmFileView::actFindExecute()
{
    // The find dialog is made once, as a child of this window, and kept; its find button runs a
    // forward search.
    if (!FmFind) {
        FmFind = new TFmFind(this);
        FmFind->OnFind = [this](QObject*) { FindNext(); };
    }
    // Shown, raised and activated each time, so a dialog already open comes back to the front.
    FmFind->show();
    FmFind->raise();
    FmFind->activateWindow();
}

void TFmFileView::FindNext()
{
    FindAgain(true);
}

void TFmFileView::FindAgain(bool forward)
{
    // Without a text to look for yet, the find dialog asks for one.
    if (!FmFind || FmFind->FindText().isEmpty()) {
        actFindExecute();
        return;
    }
    const QString text = FmFind->FindText();
    // Case and whole-word options are read from the dialog at each search, so a change applies to
    // the next F3.
    const bool found = forward ? sysedt->FindNext(text, FmFind->MatchCase(), FmFind->WholeWord())
                               : sysedt->FindPrevious(text, FmFind->MatchCase(), FmFind->WholeWord());
    if (!found)
        TMessageBox::Error(this, QStringLiteral("Can't find [%1].").arg(text));
}

void TFmFileView::actGotoLineExecute()
{
    TFmGotoLn dialog(this);
    // An empty text still gets a range of 1, so the dialog has at least one line to offer.
    dialog.SetRange(std::max(1, sysedt->LineCount()));
    if (TModalRunner::Exec(dialog) == QDialog::Accepted)
        sysedt->GoToLine(dialog.EnteredLine());
    // Focus goes back to the editor whether the dialog was accepted or not.
    sysedt->setFocus();
}

// ---- idle update ---------------------------------------------------------------------------

void TFmFileView::UpdateActions()
{
    // Actions that change the text need an editable window as well as the editor's state; Undo and
    // Redo follow the editor's steps alone.
    actPaste->setEnabled(sysedt->CanPaste() && IsEditable);
    actRedo->setEnabled(sysedt->CanRedo());
    actUndo->setEnabled(sysedt->CanUndo());
    actSave->setEnabled(IsEditable && IsModified);
    actCopy->setEnabled(sysedt->HasSelection());
    // Cut follows Copy, so it needs a selection too.
    actCut->setEnabled(actCopy->isEnabled() && IsEditable);
    // Unnamed windows keep the plain caption; a trailing '*' marks unsaved edits.
    if (!Name.isEmpty())
        setWindowTitle(Caption + QStringLiteral(" - ") + Name + (IsModified ? QStringLiteral("*") : QString()));
    // "Ready" is written only into an empty panel, so a hint put there by a status tip stays until
    // the next tip.
    if (statPanels[0]->text().isEmpty())
        statPanels[0]->setText(QStringLiteral("Ready"));
    statPanels[1]->setText(IsEditable ? QString() : QStringLiteral("Read only"));
    statPanels[2]->setText(TKeyboardLeds::NumLock() ? QStringLiteral("NUM") : QString());
    statPanels[3]->setText(TKeyboardLeds::CapsLock() ? QStringLiteral("CAP") : QString());
    // The column counts a tab to its next stop, e.g. with a tab width of 8 a caret right after one
    // tab shows Col9.
    statPanels[4]->setText(QStringLiteral("Line%1: Col%2").arg(sysedt->CaretLine()).arg(sysedt->CaretColumn()));
}

bool TFmFileView::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        // Panel 0 shows the hint of the control or menu item under the mouse.
        statPanels[0]->setText(static_cast<QStatusTipEvent*>(event)->tip());
        // Consumed here, so QMainWindow does not also show the tip as a status bar message.
        return true;
    }
    return QMainWindow::event(event);
}

bool TFmFileView::AskToSaveChanges()
{
    // Unmodified or read-only text has nothing to lose, so the caller may go on.
    if (!IsModified || !IsEditable)
        return true;
    // The file-name part is used, or the whole name when that part is empty, as for a name ending
    // in a separator.
    const QString name = FilePart(Name).isEmpty() ? Name : FilePart(Name);
    const int answer = TMessageBox::Choose(this, QStringLiteral("Save changes to %1?").arg(name), QString(),
                                           TMsgIcon::Question,
                                           {QStringLiteral("&Save"), QStringLiteral("&Discard"), QStringLiteral("&Cancel")},
                                           0, 2);
    if (answer == 0) {
        actSaveExecute();
        return !IsModified; // a save that failed keeps the window and its text
    }
    // Discard lets the caller go on; Cancel, or any other answer, stops it.
    return answer == 1;
}

bool TFmFileView::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sits on the owner's window (see the constructor), which need not be the owner.
    if (event->type() == QEvent::Close && parentWidget() && watched == parentWidget()->window() &&
        !AskToSaveChanges()) {
        // Ignoring the close and consuming the event keeps both the owner's window and this one
        // open.
        event->ignore();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFmFileView::closeEvent(QCloseEvent* event)
{
    // Unsaved edits are saved, discarded or kept open as the user answers.
    if (!AskToSaveChanges()) {
        event->ignore();
        return;
    }
    // The idle timer stops only once the close is certain; a cancelled close keeps it polling.
    IdleTimer->stop();
    event->accept();
}
