// The go-to-line dialog: asks for a line number between 1 and a highest line.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TFmGotoLn : public QDialog {
    Q_OBJECT

public:
    explicit TFmGotoLn(QWidget* parent = nullptr);

    // Stores the highest allowed line and sets the prompt.
    void SetRange(int maxLine);
    int MaxLine() const { return FMaxLine; }
    // The line typed; valid when OK is enabled.
    int EnteredLine() const { return FEnteredLine; }

    // Parses a line number as a signed 32-bit decimal with leading blanks allowed.
    static bool ParseLine(const QString& text, int& value);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void edtLineChange(const QString& text);

    QLabel* lbl1 = nullptr;
    QLineEdit* edtLine = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    int FMaxLine = 0;
    int FEnteredLine = 0;
};
