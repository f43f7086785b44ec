// The export dialog: which state of a project to write out (as it was after a check-in, at a
// label, or at a date and time), how its files are laid out in the target folder (the virtual
// folders as real folders, or the working paths relative to their common root), and the
// target folder. It only asks; the caller exports.
#pragma once

#include "platform/TDateTime.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TProject;

class TFmExport : public QDialog {
    Q_OBJECT
public:
    enum class TWhen { AfterCheckIn, AtLabel, AtDate };
    enum class TLayout { VirtualFolders, WorkingPaths };

    // The check-ins of project (history loaded) and its labels, newest first, fill the choices.
    // labels: the label names, in the order they are offered.
    TFmExport(QWidget* owner, const TProject& project, const QStringList& labels);

    TWhen When() const;
    // The position in Histories of the chosen check-in (AfterCheckIn), or -1.
    int32_t Position() const;
    QString Label() const;
    TDateTime Date() const;
    TLayout Layout() const;
    QString Folder() const;

    // Chooses the target folder for Browse...; an empty result keeps the field. The
    // constructor sets it to the folder dialog; tests replace it.
    std::function<QString()> ChooseFolder;

    QRadioButton* rbCheckIn = nullptr;
    QRadioButton* rbLabel = nullptr;
    QRadioButton* rbDate = nullptr;
    QComboBox* cbbCheckIn = nullptr;
    QComboBox* cbbLabel = nullptr;
    QDateTimeEdit* edtDate = nullptr;
    QRadioButton* rbFolders = nullptr;
    QRadioButton* rbPaths = nullptr;
    QLineEdit* edtFolder = nullptr;
    QPushButton* btnBrowse = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void UpdateControls();
};
