// The comparison window's find dialog: the text to find, match case and whole words. It
// stays open beside the window; "Find Next" searches onward from the current row (F3 and
// Shift+F3 in the window search onward and back with the same text and options).
#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TFmDiffFind : public QDialog {
    Q_OBJECT
public:
    explicit TFmDiffFind(QWidget* parent = nullptr);

    // Called when "Find Next" is pressed.
    std::function<void()> OnFind;

    QString FindText() const;
    bool MatchCase() const;
    bool WholeWord() const;

    QLineEdit* edtFind;
    QCheckBox* chkCase;
    QCheckBox* chkFull;
    QPushButton* btnFind;
    QPushButton* btnCancel;
};
