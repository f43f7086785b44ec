// The file viewer: one text in the text editor control with rule-file highlighting, to
// view or, when allowed, edit and save. Opened from bytes already in memory through the
// entry points below; modeless, owned by the window that opens it, freed when closed.
//
//   TFmFileView::ShowFileView(stream, fileName, editable, owner);   // a QIODevice
//   TFmFileView::ShowFileView(lines, fileName, editable, owner);    // a QStringList
//   TFmFileView::ShowFileView(bytes, fileName, editable, owner);    // a QByteArray
//
// Each returns the shown window, or nullptr after telling the user why it could not be
// made (a rule file that cannot be read, a stream that cannot be read).
#pragma once

#include <QMainWindow>

#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QFileDialog;
class QFontDialog;
class QIODevice;
class QLabel;
class QMenu;
class QStatusBar;
class QTimer;
class QToolBar;
class TFmFind;
class THighlighter;
class TTextEditor;

class TFmFileView : public QMainWindow {
    Q_OBJECT
public:
    static TFmFileView* ShowFileView(QIODevice& stream, const QString& fileName, bool editable,
                                     QWidget* owner = nullptr);
    static TFmFileView* ShowFileView(const QStringList& lines, const QString& fileName, bool editable,
                                     QWidget* owner = nullptr);
    static TFmFileView* ShowFileView(const QByteArray& bytes, const QString& fileName, bool editable,
                                     QWidget* owner = nullptr);

    // Creation: the window, its highlighters (one per rule file in the rule folder) and
    // the automatic highlighter for the file name. Check Create's result before use.
    TFmFileView(const QString& fileName, bool editable, QWidget* owner = nullptr);
    ~TFmFileView() override;
    // Loads the rule files; false with the reader's error (naming file and line).
    bool Create(const QString& highlighterFolder, QString* error);

    // Loads the text from bytes: the gutter gets the digits of the line count, modified is
    // cleared.
    void LoadFromBytes(const QByteArray& bytes);
    // Reads a stream from its start; false with a message when it cannot be read.
    bool LoadFromStream(QIODevice& stream, QString* error);

    // The index of the first highlighter whose default filter's masks hold "*" + the upper-
    // case extension of the file name as a plain substring; -1 for none.
    static int AutomaticRule(const QString& fileName, const QStringList& defaultFilters);

    QString FileName() const { return Name; }
    bool Editable() const { return IsEditable; }
    bool Modified() const { return IsModified; }
    int CurrentRule() const { return Rule; }
    const std::vector<std::unique_ptr<THighlighter>>& Highlighters() const { return HighlighterList; }
    TFmFind* FindDialog() const { return FmFind; }

    // The commands, also bound to the actions and menu items.
    void SelectRule(int tag);          // a Rule menu item; -1 for "&None"
    bool OpenFile(const QString& path); // Open after the dialog
    void ApplyFont(const QFont& font);  // Font after the dialog
    void FindNext();                   // the find dialog's handler
    void FindAgain(bool forward);      // Find Next (F3) and Find Previous (Shift+F3)
    // With unsaved edits, asks whether to save them: true when the text may go (saved or
    // discarded), false to keep it (cancelled, or the save failed).
    bool AskToSaveChanges();
    // The font the font dialog opens on: the editor font's family and size, on the face of
    // the family that matches its weight and slant.
    static QFont FontForDialog(const QFont& font);
    void UpdateActions();              // the idle update of actions, caption and status

    QToolBar* tlbMain;
    QWidget* pnl1;
    TTextEditor* sysedt;
    QStatusBar* statMain;
    QLabel* statPanels[5];
    QFontDialog* dlgFont = nullptr; // made on first use
    QFileDialog* dlgOpen = nullptr; // made on first use
    QMenu* pmFile;
    QMenu* mniHighLight;
    QAction* mniNone;
    QAction* mniClose;
    QActionGroup* ruleGroup;

    QAction* actOpen;
    QAction* actSave;
    QAction* actFind;
    QAction* actUndo;
    QAction* actRedo;
    QAction* actSelAll;
    QAction* actCopy;
    QAction* actCut;
    QAction* actPaste;
    QAction* actChangeFont;
    QAction* actSetHighLight;
    QAction* actFindNext;
    QAction* actFindPrevious;
    QAction* actGotoLine;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void FillRuleMenu();
    void ChooseAutomaticHighlighter();
    void actOpenExecute();
    void actSaveExecute();
    void actChangeFontExecute();
    void actFindExecute();
    void actSetHighLightExecute();
    void actGotoLineExecute();

    QString Name;
    bool IsEditable;
    bool IsModified = false;
    std::vector<std::unique_ptr<THighlighter>> HighlighterList;
    int Rule = -1;
    TFmFind* FmFind = nullptr;
    QTimer* IdleTimer;
};
