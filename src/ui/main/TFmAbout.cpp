/*
 * Builds the about dialog: an icon spanning three grid rows on the left, the product line in a
 * larger bold font, two link labels and a Close button, all at a fixed size. Both links open file
 * URLs into the installed help folder through the desktop. MailUrl is WebUrl with a fragment
 * naming the manual's contact section, and the main window's Help menu opens the same two URLs.
 */
#include "ui/main/TFmAbout.h"

#include "app/AppGlobals.h"
#include "app/AppTexts.h"
#include "app/TDesktop.h"
#include "ui/main/TLinkLabel.h"
#include "ui/main/TStateImageList.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include <algorithm>

TFmAbout::TFmAbout(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FmAbout"));
    setWindowTitle(QStringLiteral("About"));

    FImg1 = new QLabel(this);
    FImg1->setObjectName(QStringLiteral("img1"));
    // The application's own window icon is preferred. The state image list's icon is used only
    // when no window icon was set.
    const QIcon appIcon = QApplication::windowIcon().isNull() ? TStateImageList::AppIcon()
                                                              : QApplication::windowIcon();
    FImg1->setPixmap(appIcon.pixmap(32, 32));
    FImg1->setFixedSize(40, 40);
    FImg1->setAlignment(Qt::AlignCenter);

    FLblProduct = new QLabel(QString::fromLatin1(apptext::ProductVersion), this);
    FLblProduct->setObjectName(QStringLiteral("lblProduct"));
    QFont bold = FLblProduct->font();
    bold.setBold(true);
    // Scales the point size by 10/8, so an 8 pt font becomes 10 pt.
    bold.setPointSizeF(bold.pointSizeF() * 10.0 / 8.0);
    FLblProduct->setFont(bold);

    FLabel2 = new TLinkLabel(QStringLiteral("Website: the Quarvel manual"), this);
    FLabel2->setObjectName(QStringLiteral("Label2"));
    FLbl6 = new TLinkLabel(QStringLiteral("Support: Contact, in the manual"), this);
    FLbl6->setObjectName(QStringLiteral("lbl6"));
    connect(FLabel2, &TLinkLabel::clicked, this, [] { TDesktop::Open(WebUrl()); });
    connect(FLbl6, &TLinkLabel::clicked, this, [] { TDesktop::Open(MailUrl()); });

    FBtnOk = new QPushButton(QStringLiteral("&Close"), this);
    FBtnOk->setObjectName(QStringLiteral("btnOk"));
    FBtnOk->setDefault(true);
    // Close rejects the dialog, the same result as closing it from the title bar.
    connect(FBtnOk, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(14, 14, 14, 10);
    grid->setHorizontalSpacing(12);
    grid->addWidget(FImg1, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(FLblProduct, 0, 1);
    grid->addWidget(FLabel2, 1, 1);
    grid->addWidget(FLbl6, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FBtnOk);
    // Row 3 takes all spare height, which keeps the button row in row 4 at the bottom.
    grid->setRowStretch(3, 1);
    grid->addLayout(buttons, 4, 0, 1, 2);

    // The dialog is at least the designed 343 by 131, and larger if the layout's fonts ask for
    // more. It is then fixed, so it cannot be resized.
    resize(std::max(343, sizeHint().width()), std::max(131, sizeHint().height()));
    setFixedSize(size());
}

QUrl TFmAbout::WebUrl()
{
    // The help folder and the page name are joined with no separator in between, so HelpFolder
    // must already end in one for the path to resolve.
    return QUrl::fromLocalFile(QString::fromStdString(AppPaths().HelpFolder)
                               + QString::fromLatin1(apptext::ManualHomePage));
}

QUrl TFmAbout::MailUrl()
{
    QUrl url = WebUrl();
    url.setFragment(QString::fromLatin1(apptext::ManualContactSection));
    return url;
}
