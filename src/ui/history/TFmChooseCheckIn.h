// The check-in chooser: the check-ins that left a version of one file, newest on top, with
// their index (1 for the newest check-in of the project, as in the History List), time, labels
// and comment. OK (or a double-click) takes the selected one. It reads the project and never
// changes it.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;
class TProject;

class TFmChooseCheckIn : public QDialog {
    Q_OBJECT
public:
    // The names given to the check-in at a position (labels) as one text, for the rows; may be
    // empty.
    using TLabelsOf = std::function<QString(int32_t position)>;

    // Lists the check-ins of project whose entry for fileId leaves a version of it (an add or
    // a change; not its deletion). prompt names what the choice is for.
    TFmChooseCheckIn(QWidget* owner, const TProject& project, int32_t fileId, const QString& caption,
                     const QString& prompt, const TLabelsOf& labelsOf = nullptr);

    // Runs the dialog modally; the position in the project's Histories of the chosen
    // check-in, or -1 when the user cancelled.
    static int32_t Run(TFmChooseCheckIn& dialog);

    // The position of the selected row, or -1.
    int32_t Chosen() const;

    QTreeWidget* lvCheckIns() const { return FList; }
    QPushButton* btnOK() const { return FBtnOK; }

private:
    void Fill(const TProject& project, int32_t fileId, const TLabelsOf& labelsOf);

    QLabel* FPrompt = nullptr;
    QTreeWidget* FList = nullptr;
    QPushButton* FBtnOK = nullptr;
    QPushButton* FBtnCancel = nullptr;
};
