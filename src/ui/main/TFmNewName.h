// The name dialog: a new project's name, or a new folder's. OK is enabled only while the
// name, trimmed of blanks and control characters, is not empty; a typed backslash is
// discarded. The name is returned as typed.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TFmNewName : public QDialog {
    Q_OBJECT
public:
    // An empty prompt keeps "Please enter an unique project name:", an empty caption keeps
    // "Create new project".
    explicit TFmNewName(QWidget* owner, const QString& prompt = QString(), const QString& caption = QString());

    QLineEdit* edtName() const { return FEdtName; }
    QPushButton* btnOK() const { return FBtnOK; }
    QString Name() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void edtNameChange();

    QLabel* FLbl1;
    QLineEdit* FEdtName;
    QPushButton* FBtnOK;
    QPushButton* FBtnCancel;
};
