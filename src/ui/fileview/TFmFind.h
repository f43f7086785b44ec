// The modeless find dialog of the file viewer. The search itself runs in the viewer, which
// sets the find handler; the dialog keeps its text and options between showings.
#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFmFind : public QDialog {
    Q_OBJECT
public:
    explicit TFmFind(QWidget* parent = nullptr);

    // Called with the dialog when "&Find Next" is pressed; none at first.
    std::function<void(QObject* sender)> OnFind;

    QString FindText() const;
    bool MatchCase() const;
    bool WholeWord() const;

    QLabel* lbl1;
    QLineEdit* edtFind;
    QCheckBox* chkCase;
    QCheckBox* chkFull;
    QPushButton* btnFind;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void edtFindChange();
    void btnFindClick();
    void btnCancelClick();

    bool Placed = false;
};
