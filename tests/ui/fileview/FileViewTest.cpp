// The file viewer: creation and the automatic highlighter, the Rule menu, Open, Save, Font,
// the action rules and the status panels.
#include "FileViewTestSupport.h"

#include "platform/FileHelpers.h"
#include "ui/editor/THighlighter.h"
#include "ui/editor/TTextEditor.h"
#include "ui/fileview/TFmFileView.h"
#include "ui/fileview/TKeyboardLeds.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBuffer>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QStatusTipEvent>

namespace {

TEST(FileViewRule, AutomaticHighlighterByPlainSubstring)
{
    const QStringList shipped = {"C/C++ Document(*.c;*.h;*.cpp;*.hpp)|*.c;*.h;*.cpp;*.hpp;",
                                 "MCU Assembler Document(*.a51;*.asm;*.s;*.inc)|*.a51;*.asm;*.s;*.inc;",
                                 "Pascal Document(*.pas;*.dpr)|*.pas;*.dpr;"};
    const QStringList cppFirst = {"", "C++ Document(*.cpp)|*.cpp;", "C Document(*.c)|*.c;"};
    struct Case {
        const char* name;
        const QStringList* filters;
        int rule;
    } cases[] = {
        {"main.c", &cppFirst, 1},        // "*.C" is found in "*.CPP;;"
        {"Makefile", &cppFirst, 1},      // "*" alone: the first non-empty mask list
        {"Makefile", &shipped, 0},
        {"/src/lib.v2/README", &shipped, 0}, // a dot in a folder is no extension
        {"x.zzz", &shipped, -1},
        {"START.A51", &shipped, 1},
        {"boot.s", &shipped, 1},
        {"C:\\work\\Unit1.PAS", &shipped, 2},
        {"[newer] - main.h", &shipped, 0},
        {"[older] - project.dpr", &shipped, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TFmFileView::AutomaticRule(c.name, *c.filters), c.rule) << c.name;
}

class FileView : public FileViewTest {
protected:
    TFmFileView* Make(const QString& name, bool editable, const QByteArray& text = "int x;\n")
    {
        auto* v = new TFmFileView(name, editable);
        QString error;
        EXPECT_TRUE(v->Create(RuleFolder(), &error)) << error.toStdString();
        v->LoadFromBytes(text);
        Views << v;
        return v;
    }
    void TearDown() override
    {
        for (const QPointer<TFmFileView>& v : Views)
            delete v.data();
        FileViewTest::TearDown();
    }
    static QStringList RuleMenu(TFmFileView* v)
    {
        QStringList items;
        for (QAction* a : v->mniHighLight->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->isChecked() ? "*" : ""));
        return items;
    }
    QList<QPointer<TFmFileView>> Views;
};

TEST_F(FileView, RuleMenuAndAutomaticChoice)
{
    TFmFileView* v = Make("/w/main.c", true);
    EXPECT_EQ(RuleMenu(v), QStringList({"&None", "-", "C/C++*", "MCU Assembler", "Pascal"}));
    EXPECT_EQ(v->CurrentRule(), 0);
    EXPECT_EQ(v->sysedt->Highlighter(), v->Highlighters()[0].get());

    TFmFileView* none = Make("notes.txt", true);
    EXPECT_EQ(none->CurrentRule(), -1);
    EXPECT_EQ(RuleMenu(none), QStringList({"&None*", "-", "C/C++", "MCU Assembler", "Pascal"}));
    EXPECT_EQ(none->sysedt->Highlighter(), nullptr);

    // Every item, the first rule and "&None" included, goes through the same handler.
    none->findChild<QAction*>("mniRule0")->trigger();
    EXPECT_EQ(none->CurrentRule(), 0);
    EXPECT_EQ(none->sysedt->Highlighter(), none->Highlighters()[0].get());
    none->findChild<QAction*>("mniRule2")->trigger();
    EXPECT_EQ(RuleMenu(none), QStringList({"&None", "-", "C/C++", "MCU Assembler", "Pascal*"}));
    none->mniNone->trigger();
    EXPECT_EQ(none->CurrentRule(), -1);
    EXPECT_EQ(none->sysedt->Highlighter(), nullptr);
}

TEST_F(FileView, NoRuleFilesLeaveOnlyNone)
{
    QDir(RuleFolder()).removeRecursively();
    TFmFileView* v = Make("main.c", true);
    EXPECT_EQ(RuleMenu(v), QStringList({"&None*", "-"}));
    EXPECT_EQ(v->CurrentRule(), -1);
}

TEST_F(FileView, BadRuleFileStopsTheViewerWithFileAndLine)
{
    WorkFile("Highlighters/Broken.hgl", "<?xml version=\"1.0\"?>\n<UniHighlighter>\n<Range>\n<AnyTerm>maybe</AnyTerm>\n");
    EXPECT_EQ(TFmFileView::ShowFileView(QByteArray("x\n"), "main.c", true), nullptr);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains("Broken.hgl")) << Messages[0].toStdString();
    EXPECT_TRUE(Messages[0].contains("line 4")) << Messages[0].toStdString();
}

TEST_F(FileView, EntryPointsLoadAndShow)
{
    QByteArray text;
    for (int i = 0; i < 10; ++i)
        text += "line\n";
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(7); // the stream is rewound first
    QPointer<TFmFileView> fromStream = TFmFileView::ShowFileView(buffer, "/w/a.pas", false);
    ASSERT_TRUE(fromStream);
    Views << fromStream;
    EXPECT_TRUE(fromStream->isVisible());
    EXPECT_EQ(fromStream->sysedt->LineCount(), 10);
    EXPECT_EQ(fromStream->sysedt->GutterDigits(), 2);
    EXPECT_FALSE(fromStream->Modified());
    EXPECT_EQ(fromStream->CurrentRule(), 2);
    EXPECT_TRUE(fromStream->sysedt->isReadOnly());

    QPointer<TFmFileView> fromList =
        TFmFileView::ShowFileView(QStringList({"a", "b", "c"}), "[newer] - main.c", true);
    ASSERT_TRUE(fromList);
    Views << fromList;
    EXPECT_EQ(fromList->sysedt->Lines(), QStringList({"a", "b", "c"}));
    EXPECT_EQ(fromList->sysedt->GutterDigits(), 1);
    EXPECT_EQ(fromList->CurrentRule(), 0);
    fromList->UpdateActions();
    EXPECT_EQ(fromList->windowTitle(), "View file - [newer] - main.c");

    QBuffer closed;
    EXPECT_EQ(TFmFileView::ShowFileView(closed, "x.c", true), nullptr);
    EXPECT_EQ(Messages.size(), 1);

    // Closing never asks, even with changes, and frees the window.
    fromList->sysedt->insertPlainText("changed");
    EXPECT_TRUE(fromList->Modified());
    fromList->mniClose->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(fromList);
    EXPECT_EQ(Messages.size(), 1);
}

TEST_F(FileView, ReadOnlyViewOffersNoSaveCutOrPaste)
{
    TFmFileView* v = Make("/w/main.c", false);
    v->sysedt->selectAll();
    v->UpdateActions();
    EXPECT_EQ(v->statPanels[1]->text(), "Read only");
    EXPECT_FALSE(v->actSave->isEnabled());
    EXPECT_FALSE(v->actCut->isEnabled());
    EXPECT_FALSE(v->actPaste->isEnabled());
    EXPECT_TRUE(v->actCopy->isEnabled());

    TFmFileView* w = Make("/w/main.c", true);
    w->UpdateActions();
    EXPECT_EQ(w->statPanels[1]->text(), "");
    EXPECT_FALSE(w->actSave->isEnabled()); // not modified yet
    EXPECT_FALSE(w->actCopy->isEnabled());
    w->sysedt->insertPlainText("x");
    w->UpdateActions();
    EXPECT_TRUE(w->actSave->isEnabled());
    EXPECT_TRUE(w->actUndo->isEnabled());
    EXPECT_FALSE(w->actRedo->isEnabled());
}

TEST_F(FileView, OpenTakesNameAndWritabilityOfTheChosenFile)
{
    const QString writable = WorkFile("w.c", "int a;\n");
    const QString readOnly = WorkFile("r.c", "int b;\n");
    ASSERT_TRUE(platform::SetReadOnly(readOnly.toStdString(), true));
    TFmFileView* v = Make("/w/main.c", false, QByteArray(200, '\n'));
    const int digits = v->sysedt->GutterDigits();

    Dialog = [&](QDialog& d) {
        auto* open = qobject_cast<QFileDialog*>(&d);
        EXPECT_NE(open, nullptr);
        if (!open)
            return int(QDialog::Rejected);
        EXPECT_EQ(open->nameFilters().size(), 4);
        // Entry 3, shown without Qt's copy of its masks.
        EXPECT_TRUE(open->testOption(QFileDialog::HideNameFilterDetails));
        EXPECT_EQ(open->selectedNameFilter(), "Pascal Document(*.pas;*.dpr)");
        EXPECT_TRUE(open->nameFilters()[2].startsWith(open->selectedNameFilter()));
        open->selectFile(writable);
        return int(QDialog::Accepted);
    };
    v->actOpen->trigger();
    EXPECT_EQ(v->FileName(), writable);
    EXPECT_TRUE(v->Editable());
    EXPECT_FALSE(v->sysedt->isReadOnly());
    EXPECT_EQ(v->sysedt->Lines(), QStringList({"int a;"}));
    EXPECT_EQ(v->sysedt->GutterDigits(), digits); // not computed again
    EXPECT_EQ(QString::fromStdString(AppSettings().LastDir("Editor")), Home.path() + "/");

    EXPECT_TRUE(v->OpenFile(readOnly));
    EXPECT_FALSE(v->Editable());
    EXPECT_TRUE(v->sysedt->isReadOnly());

    // A file that cannot be read changes nothing of the window.
    EXPECT_FALSE(v->OpenFile(Home.filePath("missing.c")));
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains("missing.c"));
    EXPECT_EQ(v->FileName(), readOnly);
    EXPECT_EQ(v->sysedt->Lines(), QStringList({"int b;"}));
}

TEST_F(FileView, SaveWritesTheLinesOrSaysTheFileMayBeReadOnly)
{
    const QString path = WorkFile("s.c", "one\r\ntwo\r\n");
    TFmFileView* v = Make(path, true, Read(path));
    v->sysedt->moveCursor(QTextCursor::End);
    v->sysedt->insertPlainText("\nthree");
    ASSERT_TRUE(v->Modified());
    v->actSave->trigger();
    EXPECT_FALSE(v->Modified());
    EXPECT_EQ(Read(path), "one\r\ntwo\r\nthree\r\n");
    EXPECT_TRUE(Messages.isEmpty());

    v->sysedt->insertPlainText("!");
    ASSERT_TRUE(platform::SetReadOnly(path.toStdString(), true));
    v->UpdateActions();
    v->actSave->trigger();
    EXPECT_EQ(Messages, QStringList({"Can't save file, it maybe READ ONLY."}));
    EXPECT_TRUE(v->Modified());
    EXPECT_EQ(Read(path), "one\r\ntwo\r\nthree\r\n");
    EXPECT_TRUE(platform::IsReadOnly(path.toStdString()));
}

TEST_F(FileView, SaveDoesNothingWhenReadOnly)
{
    const QString path = WorkFile("ro.c", "x\n");
    TFmFileView* v = Make(path, false, "x\n");
    v->actSave->trigger();
    EXPECT_TRUE(Messages.isEmpty());
    EXPECT_EQ(Read(path), "x\n");
}

TEST_F(FileView, FontIsStoredAndApplied)
{
    TFmFileView* v = Make("main.c", true);
    const QString family = QFontDatabase::families().value(0);
    ASSERT_FALSE(family.isEmpty());
    Dialog = [&](QDialog& d) {
        auto* fd = qobject_cast<QFontDialog*>(&d);
        EXPECT_NE(fd, nullptr);
        if (!fd)
            return int(QDialog::Rejected);
        fd->setCurrentFont(QFont(family, 14));
        fd->accept();
        return fd->result();
    };
    v->actChangeFont->trigger();
    EXPECT_EQ(QString::fromStdString(AppSettings().FontName()), family);
    EXPECT_EQ(AppSettings().FontSize(), 14);
    EXPECT_EQ(v->sysedt->font().pointSize(), 14);
    // A new viewer takes the stored font.
    TFmFileView* w = Make("main.c", true);
    EXPECT_EQ(w->sysedt->font().pointSize(), 14);
}

TEST_F(FileView, LockKeysFromTheKeyboardLeds)
{
    TFmFileView* v = Make("main.c", true);
    QDir leds(Home.filePath("leds"));
    struct Case {
        const char* led;
        const char* brightness;
        const char* num;
        const char* cap;
    } cases[] = {
        {nullptr, nullptr, "", ""},
        {"input3::numlock", "1", "NUM", ""},
        {"input3::capslock", "1", "NUM", "CAP"},
        {"input3::numlock", "0", "", "CAP"},
    };
    TKeyboardLeds::SetFolder(leds.path());
    for (const Case& c : cases) {
        if (c.led) {
            leds.mkpath(c.led);
            WorkFile(QStringLiteral("leds/%1/brightness").arg(c.led), c.brightness);
        }
        v->UpdateActions();
        EXPECT_EQ(v->statPanels[2]->text(), QString(c.num));
        EXPECT_EQ(v->statPanels[3]->text(), QString(c.cap));
    }
    TKeyboardLeds::SetFolder(QString());
}

TEST_F(FileView, StatusPanelsAndHints)
{
    TFmFileView* v = Make("main.c", true, "abc\n\tdef\n");
    v->sysedt->moveCursor(QTextCursor::Down);
    v->sysedt->moveCursor(QTextCursor::EndOfLine);
    v->UpdateActions();
    EXPECT_EQ(v->statPanels[0]->text(), "Ready");
    EXPECT_EQ(v->statPanels[4]->text(), "Line2: Col12");
    QStatusTipEvent tip(v->actOpen->statusTip());
    QApplication::sendEvent(v, &tip);
    EXPECT_EQ(v->statPanels[0]->text(), "Open file");
    QStatusTipEvent leave{QString()};
    QApplication::sendEvent(v, &leave);
    v->UpdateActions();
    EXPECT_EQ(v->statPanels[0]->text(), "Ready");
}

} // namespace
