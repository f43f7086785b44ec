// The history viewer: one check-in of a project with its time, its comment and the files it
// touched. From it the user saves the version of selected files before or after the check-in
// into a folder, compares the two versions of a file, or the check-in's version with the
// working file, annotates that version, and restores it into the working file (the one
// command here that changes the repository).
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>

class QAction;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class TProject;
class TpjHistory;
struct TpjHisRec;

class TFmHisView : public QDialog {
    Q_OBJECT
public:
    // Neither the check-in nor the project is owned; they are read while the dialog is
    // shown and must live that long. The dialog is filled here.
    TFmHisView(QWidget* owner, const TpjHistory* history, TProject* project);
    ~TFmHisView() override;

    // The main window's entry: shows check-in historyIndex of the project modally and
    // returns when the user closes the dialog. An index out of range shows nothing. Viewers
    // opened from the dialog stay open after it closed.
    static void ShowHistory(QWidget* parent, TProject* project, int historyIndex);

    // The viewers opened from the dialog are its child windows, so that they take input while
    // the dialog runs modally (a modal dialog blocks every other window). A dialog that is
    // closed hides and stays, holding them, until the last of them is closed; then it frees
    // itself. Without open viewers it is freed at once.
    void ReleaseAfterViewers();

    // Chooses the target folder of Save Older / Save Newer; an empty result cancels. The
    // constructor sets it to the folder dialog; tests replace it. (Questions and errors go
    // through TMessageBox, which tests answer there.)
    std::function<QString()> ChooseFolder;

    // Column widths of the entries list are the designed ones grown to the widest text,
    // plus this margin.
    static constexpr int ColumnMargin = 10;
    static constexpr int FileNameWidth = 100;
    static constexpr int FullPathWidth = 380;

    // The handlers of the actions.
    void actlst1Update();
    void actBeforeExecute();
    void actAfterExecute();
    void actViewDiffExecute();
    // The version each selected file had after this check-in (before it, for a deletion)
    // against its working file.
    void actCompareWorkExecute();
    // The annotate window on the version of each selected file (as for Compare).
    void actAnnotateExecute();
    // The version of each selected file becomes its working content, after a question: a
    // file that is checked in is checked out first; a file that left the project is added
    // again as a new file.
    void actRestoreExecute();

private:
    void BuildForm();
    void Fill();
    void SaveVersions(bool before);
    // Saves one entry's version into folder (with its trailing '/'), unless there is no such
    // version or the user declines to replace an existing file. Throws on a read or write
    // error.
    void SaveEntry(const TpjHisRec& entry, bool before, const std::string& folder);
    void ViewDiffOfEntry(const TpjHisRec& entry);
    void ShowAlone(const std::string& content, const QString& title);
    QString DefaultChooseFolder();
    // The position of the check-in in the project's Histories, and the version of an entry's
    // file that the commands on one version use: the one the check-in left, or for a
    // deletion the last one before it.
    int32_t HistoryPosition() const;
    int32_t EntryVersion(const TpjHisRec& entry) const;
    void RestoreEntry(const TpjHisRec& entry);
    void ShowError(const std::exception& e);

    const TpjHistory* History;
    TProject* Project;
    int OpenViewers = 0;

    QGroupBox* grp1 = nullptr;
    QPlainTextEdit* mmoRmk = nullptr;
    QGroupBox* grp2 = nullptr;
    QTreeWidget* lvHisView = nullptr;
    QAction* actBefore = nullptr;
    QAction* actAfter = nullptr;
    QAction* actViewDiff = nullptr;
    QAction* actCompareWork = nullptr;
    QAction* actAnnotate = nullptr;
    QAction* actRestore = nullptr;
    QPushButton* btnBefore = nullptr;
    QPushButton* btnAfter = nullptr;
    QPushButton* btnDiff = nullptr;
    QPushButton* btnCompareWork = nullptr;
    QPushButton* btnAnnotate = nullptr;
    QPushButton* btnRestore = nullptr;
    QPushButton* btnOK = nullptr;
};
