// The comment dialog of a check-in: the comment lines, the choice to keep the files checked
// out, and the time the dialog was opened. A cancelled comment is kept in the settings file
// and offered again by the next dialog.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class TFmRemark : public QDialog {
    Q_OBJECT
public:
    explicit TFmRemark(QWidget* owner);

    QPlainTextEdit* mmoRemark() const { return FMmoRemark; }
    QCheckBox* chkCheckOut() const { return FChkCheckOut; }
    QPushButton* btnOK() const { return FBtnOK; }
    QPushButton* btnCancel() const { return FBtnCancel; }
    QLabel* lblNow() const { return FLblNow; }
    QListWidget* lstFiles() const { return FLstFiles; }

    // The working paths of the files being checked in, listed above the comment.
    void SetFiles(const QStringList& paths);

    // The memo's lines (a last empty line does not count).
    std::vector<std::string> Remark() const;
    bool KeepCheckedOut() const;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void mmoRemarkChange();
    void btnOKClick();
    void btnCancelClick();

    QLabel* FLbl1;
    QLabel* FLblNow;
    QLabel* FLblFiles;
    QListWidget* FLstFiles;
    QPlainTextEdit* FMmoRemark;
    QCheckBox* FChkCheckOut;
    QPushButton* FBtnOK;
    QPushButton* FBtnCancel;
};
