// The add-file dialog of the AddFile command verb: shows the file and lets the user choose
// the project it goes into. OK without a chosen project is refused with a message.
#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

class TFmAddFile : public QDialog {
    Q_OBJECT
public:
    explicit TFmAddFile(QWidget* owner = nullptr);

    QLabel* lblFile() const { return FLblFile; }
    QComboBox* cbbProj() const { return FCbbProj; }
    QPushButton* btnOk() const { return FBtnOk; }

    // Fills the project list and selects the entry equal to select (ignoring letter case of
    // A-Z), or none.
    void SetProjects(const QStringList& names, const QString& select);
    // The chosen project's name; empty when none is chosen.
    QString ProjectName() const;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QGroupBox* FGrp1;
    QLabel* FLblFile;
    QComboBox* FCbbProj;
    QPushButton* FBtnOk;
    QPushButton* FBtnCancel;
};
