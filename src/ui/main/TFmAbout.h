// The about box: the program's icon, "Quarvel 1.4", and links to the installed manual's home
// page and to its contact section, opened through the desktop (the program has no web site or
// support address of its own yet).
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class TLinkLabel;

class TFmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFmAbout(QWidget* owner = nullptr);

    static QUrl WebUrl();
    static QUrl MailUrl();

    TLinkLabel* Label2() const { return FLabel2; }
    TLinkLabel* lbl6() const { return FLbl6; }

private:
    QLabel* FImg1;
    QLabel* FLblProduct;
    TLinkLabel* FLabel2;
    TLinkLabel* FLbl6;
    QPushButton* FBtnOk;
};
