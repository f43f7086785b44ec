// The small dialogs of the main window: name, add file, about, the open dialog that hides
// files already under version control, and the prompter's message boxes.
#include "MainTestSupport.h"

#include "app/AppGlobals.h"
#include "app/AppTitle.h"
#include "app/TDesktop.h"
#include "ui/main/TExcludeFilterModel.h"
#include "ui/main/TFmAbout.h"
#include "ui/main/TFmAddFile.h"
#include "ui/main/TFmNewName.h"
#include "ui/main/TGuiPrompter.h"
#include "ui/main/TLinkLabel.h"
#include "ui/main/TVelOpenDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>
#include <QTest>

namespace {

// Adds nothing to MainTestBase; the tests use its Boxes and Answer.
class SmallDialogs : public MainTestBase {};

TEST_F(SmallDialogs, NameDialogOkOnlyForANonBlankName)
{
    TFmNewName dlg(nullptr);
    EXPECT_EQ(dlg.windowTitle(), "Create new project");
    EXPECT_EQ(dlg.findChild<QLabel*>("lbl1")->text(), "Please enter an unique project name:");
    EXPECT_FALSE(dlg.btnOK()->isEnabled());
    EXPECT_TRUE(dlg.btnOK()->isDefault());
    // Text made only of blanks or control characters leaves OK disabled, and any visible character
    // enables it.
    const struct { const char* Text; bool Ok; } cases[] = {
        {"   ", false}, {"", false}, {"\t \x01", false}, {" a ", true}, {"Demo", true},
    };
    for (const auto& c : cases) {
        dlg.edtName()->setText(QString::fromLatin1(c.Text));
        EXPECT_EQ(dlg.btnOK()->isEnabled(), c.Ok) << c.Text;
    }
    // The name is returned as typed, blanks included.
    dlg.edtName()->setText(" a ");
    EXPECT_EQ(dlg.Name(), " a ");
    // A typed backslash has no effect.
    dlg.edtName()->clear();
    // Typed key by key, so the keys reach the edit the way a user's would: "src\\lib" comes out as
    // "srclib".
    QTest::keyClicks(dlg.edtName(), "src\\lib");
    EXPECT_EQ(dlg.Name(), "srclib");
}

TEST_F(SmallDialogs, NameDialogForAFolder)
{
    // The second and third arguments give the label text and the window title.
    TFmNewName dlg(nullptr, "Please enter an unique folder name:", "Create Folder");
    EXPECT_EQ(dlg.windowTitle(), "Create Folder");
    EXPECT_EQ(dlg.findChild<QLabel*>("lbl1")->text(), "Please enter an unique folder name:");
    // Cancel and OK give their results.
    dlg.edtName()->setText("x");
    // result() follows the last button pressed: first Accepted, then Rejected after Cancel.
    QTest::mouseClick(dlg.btnOK(), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    QTest::mouseClick(dlg.findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST_F(SmallDialogs, AddFileDialogNeedsAProject)
{
    // The error box's caption is expected to be the application title set here.
    SetApplicationTitle("Quarvel");
    TFmAddFile dlg(nullptr);
    EXPECT_EQ(dlg.windowTitle(), "Add File");
    dlg.lblFile()->setText("/work/main.c");
    // The second argument matches an entry regardless of letter case, so "blinky.uv2
    // [c:/w/blinky.uv2]" selects index 0.
    dlg.SetProjects({"Blinky.Uv2 [C:/W/Blinky.Uv2]", "Other"}, "blinky.uv2 [c:/w/blinky.uv2]");
    EXPECT_EQ(dlg.cbbProj()->currentIndex(), 0);
    // With no match nothing is selected (-1), and ProjectName is empty.
    dlg.SetProjects({"A", "B"}, "none of them");
    EXPECT_EQ(dlg.cbbProj()->currentIndex(), -1);
    EXPECT_EQ(dlg.ProjectName(), "");

    dlg.show();
    // OK without a project shows one error box and leaves the dialog open with result 0.
    QTest::mouseClick(dlg.btnOk(), Qt::LeftButton);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, "Please select the project or add project first.");
    EXPECT_EQ(Boxes[0].Icon, TMsgIcon::Error);
    EXPECT_EQ(Boxes[0].Caption, "Quarvel");
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), 0);

    // Once B is chosen, OK accepts without a further box, and Boxes stays at one.
    dlg.cbbProj()->setCurrentIndex(1);
    QTest::mouseClick(dlg.btnOk(), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.ProjectName(), "B");
    EXPECT_EQ(Boxes.size(), 1u);
}

TEST_F(SmallDialogs, AboutBoxAndItsLinks)
{
    TFmAbout dlg(nullptr);
    EXPECT_EQ(dlg.windowTitle(), "About");
    EXPECT_EQ(dlg.findChild<QLabel*>("lblProduct")->text(), "Quarvel 1.4");
    EXPECT_TRUE(dlg.findChild<QLabel*>("lblProduct")->font().bold());
    EXPECT_FALSE(dlg.findChild<QLabel*>("img1")->pixmap().isNull());
    EXPECT_TRUE(dlg.Label2()->text().startsWith("Website: "));
    EXPECT_TRUE(dlg.lbl6()->text().startsWith("Support: "));
    EXPECT_EQ(dlg.findChild<QPushButton*>("btnOk")->text(), "&Close");

    // The mouse over a link lights it; leaving puts it back.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(dlg.Label2(), &enter);
    EXPECT_TRUE(dlg.Label2()->font().underline());
    EXPECT_EQ(dlg.Label2()->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(dlg.Label2(), &leave);
    EXPECT_FALSE(dlg.Label2()->font().underline());
    EXPECT_EQ(dlg.Label2()->palette().color(QPalette::WindowText), QColor(Qt::black));

    QList<QUrl> opened;
    // The opener records URLs instead of launching them; it is reset to nullptr before the checks
    // so later tests open nothing.
    TDesktop::SetOpener([&](const QUrl& u) { opened << u; return true; });
    dlg.show();
    QTest::mouseClick(dlg.Label2(), Qt::LeftButton);
    QTest::mouseClick(dlg.lbl6(), Qt::LeftButton);
    TDesktop::SetOpener(nullptr);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], TFmAbout::WebUrl());
    EXPECT_EQ(opened[1], TFmAbout::MailUrl());
    // The Close button rejects the dialog.
    QTest::mouseClick(dlg.findChild<QPushButton*>("btnOk"), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

// Without addresses of its own the program leads to its installed manual: the home page
// of the help folder and that page's contact section, which the shipped page has.
TEST_F(SmallDialogs, AboutLinksLeadToTheInstalledManual)
{
    TFmAbout dlg(nullptr);
    for (const QString& text : {dlg.Label2()->text(), dlg.lbl6()->text()}) {
        EXPECT_FALSE(text.contains("example")) << text.toStdString();
        EXPECT_FALSE(text.contains('@')) << text.toStdString();
    }
    const QUrl home = TFmAbout::WebUrl();
    ASSERT_TRUE(home.isLocalFile());
    // The home link is the local file context-1.html in the configured help folder.
    EXPECT_EQ(home.toLocalFile(), QString::fromStdString(AppPaths().HelpFolder) + "context-1.html");
    const QUrl contact = TFmAbout::MailUrl();
    // The contact link is the same page plus a non-empty fragment.
    EXPECT_EQ(contact.adjusted(QUrl::RemoveFragment), home);
    ASSERT_FALSE(contact.fragment().isEmpty());

    // QV_SOURCE_DATA_DIR is a build-time define; the shipped page must have an element whose id is
    // that fragment, or the link would lead nowhere inside it.
    QFile shipped(QStringLiteral(QV_SOURCE_DATA_DIR "/help/") + home.fileName());
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    EXPECT_TRUE(shipped.readAll().contains(("id=\"" + contact.fragment() + "\"").toUtf8()));
}

// The rows of the open dialog's file view (file names), once its folder has been read.
QStringList ShownFiles(TVelOpenDialog& dlg)
{
    auto* view = dlg.findChild<QListView*>("listView");
    QStringList names;
    // An empty list keeps WaitFor polling until the view and its model exist.
    if (!view || !view->model())
        return names;
    // Only the rows under the view's root, the folder on show, are listed, sorted so they compare
    // with the sorted expectations.
    const QModelIndex root = view->rootIndex();
    for (int r = 0; r < view->model()->rowCount(root); ++r)
        names << view->model()->index(r, 0, root).data().toString();
    names.sort();
    return names;
}

TEST_F(SmallDialogs, OpenDialogHidesListedFiles)
{
    // Four files in the work folder and two in sub, enough to tell hidden files from shown ones in
    // each folder.
    const std::string sub = Work() + "sub/";
    QDir().mkpath(QString::fromStdString(sub));
    for (const char* name : {"a.c", "b.c", "c.c", "d.h"})
        WriteFile(Work() + name, "x");
    for (const char* name : {"e.c", "f.c"})
        WriteFile(sub + name, "x");

    TVelOpenDialog dlg(nullptr);
    // The non-native dialog has the child widgets that findChild looks up.
    EXPECT_TRUE(dlg.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dlg.findChild<QLabel*>("lblQuarvelOption")->text(), "Quarvel Option:");
    QCheckBox* box = dlg.HideCheckBox();
    EXPECT_EQ(box->text(), "Hide files already in Quarvel");
    // B.C is another file than b.c: paths compare exactly.
    dlg.SetExcludeList({QString::fromStdString(Work() + "a.c"), QString::fromStdString(Work() + "B.C"),
                        QString::fromStdString(sub + "e.c"), "/elsewhere/c.c"});
    // Pairs of description|patterns; entry 2 is All files, used below.
    dlg.SetFileTypeFilter("C source(*.c;*.h)|*.c;*.h;|Headers(*.h)|*.h;|All files(*.*)|*.*");
    dlg.setDirectory(QString::fromStdString(Work()));
    dlg.show();
    const QStringList all = {"a.c", "b.c", "c.c", "d.h", "sub"};
    // WaitFor polls because the file system model reads the folder in the background.
    ASSERT_TRUE(WaitFor([&] { return ShownFiles(dlg) == all; })) << ShownFiles(dlg).join(",").toStdString();

    // Clicked near the left edge at mid-height to hit the tick box.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    EXPECT_TRUE(box->isChecked());
    // Once ticked, the box is disabled.
    EXPECT_FALSE(box->isEnabled());
    EXPECT_TRUE(dlg.Hiding());
    // Only a.c disappears: B.C differs from b.c in letter case, and /elsewhere/c.c lies in another
    // folder.
    EXPECT_TRUE(WaitFor([&] { return ShownFiles(dlg) == QStringList({"b.c", "c.c", "d.h", "sub"}); }))
        << ShownFiles(dlg).join(",").toStdString();

    // Another folder: hiding goes on there.
    dlg.setDirectory(QString::fromStdString(sub));
    // e.c is hidden in sub as well, since its full path is on the list.
    EXPECT_TRUE(WaitFor([&] { return ShownFiles(dlg) == QStringList({"f.c"}); })) << ShownFiles(dlg).join(",").toStdString();

    // Another file type: the box comes back, unticked, and nothing is hidden.
    dlg.selectNameFilter(dlg.nameFilters().value(2));
    // The signal is emitted by hand, as a user choosing the filter would trigger it.
    emit dlg.filterSelected(dlg.nameFilters().value(2));
    EXPECT_TRUE(box->isEnabled());
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(dlg.Hiding());
    // Ticking is undone, so e.c shows again.
    EXPECT_TRUE(WaitFor([&] { return ShownFiles(dlg) == QStringList({"e.c", "f.c"}); }))
        << ShownFiles(dlg).join(",").toStdString();
    // The files themselves are untouched.
    EXPECT_TRUE(platform::FileExists(Work() + "a.c"));
}

TEST_F(SmallDialogs, PrompterShowsTheRepositorysBoxes)
{
    SetApplicationTitle("Quarvel source version control system");
    TGuiPrompter prompter;
    // Answers Yes only to the box whose text is "yes?".
    Answer = [](const TMessageRequest& r) { return r.Text == "yes?" ? int(mbYes) : int(mbNo); };
    // The last argument sets the default button: true gives Yes, false gives No, as Boxes[0] and
    // Boxes[1] show. An empty caption becomes the application title.
    EXPECT_TRUE(prompter.AskYesNo("", "yes?", TPromptIcon::Error, true));
    EXPECT_FALSE(prompter.AskYesNo("Warning", "no?", TPromptIcon::Question, false));
    prompter.ShowError("", "Repaire file \"x\"failed\rwith error: gone");
    prompter.ShowInfo("Info.", "done");
    ASSERT_EQ(Boxes.size(), 4u);
    EXPECT_EQ(Boxes[0].Caption, "Quarvel source version control system");
    EXPECT_EQ(Boxes[0].Icon, TMsgIcon::Error);
    EXPECT_EQ(Boxes[0].Buttons, mbYes | mbNo);
    EXPECT_EQ(Boxes[0].DefaultButton, mbYes);
    EXPECT_EQ(Boxes[1].Caption, "Warning");
    EXPECT_EQ(Boxes[1].Icon, TMsgIcon::Question);
    EXPECT_EQ(Boxes[1].DefaultButton, mbNo);
    EXPECT_EQ(Boxes[2].Text, "Repaire file \"x\"failed\rwith error: gone");
    EXPECT_EQ(Boxes[2].Icon, TMsgIcon::Error);
    EXPECT_EQ(Boxes[2].Buttons, mbOK);
    EXPECT_EQ(Boxes[3].Caption, "Info.");
    EXPECT_EQ(Boxes[3].Icon, TMsgIcon::Information);
}

TEST_F(SmallDialogs, MessageBoxWindowHasItsButtonsAndDefault)
{
    // Without an answerer the box is a real window: find it, check it, press its default.
    TMessageBox::SetAnswerer(nullptr);
    QString title, text;
    QStringList buttons;
    QString defaultButton;
    // A zero-delay timer runs once the modal box's event loop is going, so activeModalWidget finds
    // the box.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        for (QAbstractButton* b : box->buttons())
            buttons << b->text().remove('&');
        defaultButton = box->defaultButton() ? box->defaultButton()->text().remove('&') : QString();
        // Pressing the default makes Show return mbNo.
        box->defaultButton()->click();
    });
    const int pressed = TMessageBox::Show(nullptr, "Are you sure?\rAll lost.", "Warning", TMsgIcon::Question,
                                          mbYes | mbNo, mbNo);
    EXPECT_EQ(pressed, mbNo);
    EXPECT_EQ(title, "Warning");
    // The \r in the text is shown as a line break, \n.
    EXPECT_EQ(text, "Are you sure?\nAll lost.");
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({"No", "Yes"}));
    EXPECT_EQ(defaultButton, "No");
}

} // namespace
