// The file viewer: creation and the automatic highlighter, the Rule menu, Open, Save, Font,
// the action rules and the status panels.
#include "FileViewTestSupport.h"

#include "platform/FileHelpers.h"
#include "ui/editor/THighlighter.h"
#include "repository/TProjects.h"
#include "ui/diffview/TFmGotoLn.h"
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
#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QStatusTipEvent>

namespace {

// AutomaticRule returns the index, counted from the list's first entry, of the filter whose masks
// hold the file's extension, or -1 when none does. The cases show the match is a case-insensitive
// substring search on the mask text, that names without an extension fall back to a "*" rule, and
// that a dot in a folder name is ignored.
TEST(FileViewRule, AutomaticHighlighterByPlainSubstring)
{
    // Each entry holds a description, a bar and semicolon-terminated masks, in the same order as
    // the Rule menu checked in RuleMenuAndAutomaticChoice, so index 0 is C/C++, 1 MCU Assembler
    // and 2 Pascal.
    const QStringList shipped = {"C/C++ Document(*.c;*.h;*.cpp;*.hpp)|*.c;*.h;*.cpp;*.hpp;",
                                 "MCU Assembler Document(*.a51;*.asm;*.s;*.inc)|*.a51;*.asm;*.s;*.inc;",
                                 "Pascal Document(*.pas;*.dpr)|*.pas;*.dpr;"};
    // The empty first entry takes index 0, so a match on "C++ Document" yields 1. The Makefile
    // case shows that the fallback skips an entry with no masks.
    const QStringList cppFirst = {"", "C++ Document(*.cpp)|*.cpp;", "C Document(*.c)|*.c;"};
    // Each case pairs a file name with the filter list to search and the index expected back.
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
    // The name is streamed on failure so that a broken case can be told from the others.
    for (const Case& c : cases)
        EXPECT_EQ(TFmFileView::AutomaticRule(c.name, *c.filters), c.rule) << c.name;
}

// Fixture adding viewer creation and clean-up to FileViewTest, whose RuleFolder, WorkFile, Read,
// Home, Messages and Dialog members the tests below rely on.
class FileView : public FileViewTest {
protected:
    // Builds a viewer for the name, creates it from the rule folder and loads the text. Create
    // must come before LoadFromBytes, and a failed Create is reported with its error, but the
    // viewer is still returned and tracked.
    TFmFileView* Make(const QString& name, bool editable, const QByteArray& text = "int x;\n")
    {
        // No parent widget is given, so only the fixture's Views list frees it.
        auto* v = new TFmFileView(name, editable);
        QString error;
        EXPECT_TRUE(v->Create(RuleFolder(), &error)) << error.toStdString();
        v->LoadFromBytes(text);
        // Held through QPointer, so a viewer that closes itself during a case leaves a null entry
        // rather than a dangling pointer.
        Views << v;
        return v;
    }
    // Viewers are freed before the base fixture's own clean-up runs.
    void TearDown() override
    {
        // A viewer already destroyed yields nullptr here, and deleting nullptr does nothing, so no
        // viewer is freed twice.
        for (const QPointer<TFmFileView>& v : Views)
            delete v.data();
        FileViewTest::TearDown();
    }
    // Flattens the Rule menu to strings, with separators as "-" and a checked item given a
    // trailing "*". One comparison then checks the items, their order and which one is chosen.
    static QStringList RuleMenu(TFmFileView* v)
    {
        QStringList items;
        for (QAction* a : v->mniHighLight->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->isChecked() ? "*" : ""));
        return items;
    }
    QList<QPointer<TFmFileView>> Views;
};

// "main.c" matches the C/C++ masks and gets rule 0. "notes.txt" has an extension no filter holds,
// so it gets -1, with "&None" checked and no highlighter on the editor.
TEST_F(FileView, RuleMenuAndAutomaticChoice)
{
    TFmFileView* v = Make("/w/main.c", true);
    EXPECT_EQ(RuleMenu(v), QStringList({"&None", "-", "C/C++*", "MCU Assembler", "Pascal"}));
    EXPECT_EQ(v->CurrentRule(), 0);
    // Compared by address, so the editor uses the viewer's own highlighter object.
    EXPECT_EQ(v->sysedt->Highlighter(), v->Highlighters()[0].get());

    TFmFileView* none = Make("notes.txt", true);
    EXPECT_EQ(none->CurrentRule(), -1);
    EXPECT_EQ(RuleMenu(none), QStringList({"&None*", "-", "C/C++", "MCU Assembler", "Pascal"}));
    EXPECT_EQ(none->sysedt->Highlighter(), nullptr);

    // Every item, the first rule and "&None" included, goes through the same handler.
    none->findChild<QAction*>("mniRule0")->trigger();
    // Rule items are found by the object name "mniRule" plus their index, so mniRule0 is C/C++ and
    // mniRule2 is Pascal.
    EXPECT_EQ(none->CurrentRule(), 0);
    EXPECT_EQ(none->sysedt->Highlighter(), none->Highlighters()[0].get());
    none->findChild<QAction*>("mniRule2")->trigger();
    EXPECT_EQ(RuleMenu(none), QStringList({"&None", "-", "C/C++", "MCU Assembler", "Pascal*"}));
    // Choosing "&None" removes the highlighter again rather than leaving the last rule on the
    // editor.
    none->mniNone->trigger();
    EXPECT_EQ(none->CurrentRule(), -1);
    EXPECT_EQ(none->sysedt->Highlighter(), nullptr);
}

// With the rule folder removed, Create still succeeds, as Make expects, and the menu keeps only
// "&None" and its separator. Even "main.c" gets -1 because no filters are left to match.
TEST_F(FileView, NoRuleFilesLeaveOnlyNone)
{
    QDir(RuleFolder()).removeRecursively();
    TFmFileView* v = Make("main.c", true);
    EXPECT_EQ(RuleMenu(v), QStringList({"&None*", "-"}));
    EXPECT_EQ(v->CurrentRule(), -1);
}

TEST_F(FileView, BadRuleFileStopsTheViewerWithFileAndLine)
{
    // The rule file breaks off at an AnyTerm holding "maybe" on its fourth line.
    WorkFile("Highlighters/Broken.hgl", "<?xml version=\"1.0\"?>\n<UniHighlighter>\n<Range>\n<AnyTerm>maybe</AnyTerm>\n");
    // ShowFileView then returns no window and reports exactly one message, which names the file
    // and that line.
    EXPECT_EQ(TFmFileView::ShowFileView(QByteArray("x\n"), "main.c", true), nullptr);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains("Broken.hgl")) << Messages[0].toStdString();
    EXPECT_TRUE(Messages[0].contains("line 4")) << Messages[0].toStdString();
}

// Exercises both ShowFileView entry points: one reads a QIODevice, the other takes lines already
// split.
TEST_F(FileView, EntryPointsLoadAndShow)
{
    // Ten lines give a two-digit gutter; the three-line list below gives a one-digit one.
    QByteArray text;
    for (int i = 0; i < 10; ++i)
        text += "line\n";
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    // Read from offset 7, the text would start inside the second line as "ne", and the count below
    // would be nine, not ten.
    buffer.seek(7); // the stream is rewound first
    // "a.pas" chooses Pascal, rule 2, and editable false makes the editor read-only. The window is
    // shown and starts unmodified.
    QPointer<TFmFileView> fromStream = TFmFileView::ShowFileView(buffer, "/w/a.pas", false);
    ASSERT_TRUE(fromStream);
    Views << fromStream;
    EXPECT_TRUE(fromStream->isVisible());
    EXPECT_EQ(fromStream->sysedt->LineCount(), 10);
    EXPECT_EQ(fromStream->sysedt->GutterDigits(), 2);
    EXPECT_FALSE(fromStream->Modified());
    EXPECT_EQ(fromStream->CurrentRule(), 2);
    EXPECT_TRUE(fromStream->sysedt->isReadOnly());

    // The "[newer] - " prefix does not hide the extension, so rule 0 is chosen, and the title
    // carries the name exactly as passed.
    QPointer<TFmFileView> fromList =
        TFmFileView::ShowFileView(QStringList({"a", "b", "c"}), "[newer] - main.c", true);
    ASSERT_TRUE(fromList);
    Views << fromList;
    EXPECT_EQ(fromList->sysedt->Lines(), QStringList({"a", "b", "c"}));
    EXPECT_EQ(fromList->sysedt->GutterDigits(), 1);
    EXPECT_EQ(fromList->CurrentRule(), 0);
    fromList->UpdateActions();
    EXPECT_EQ(fromList->windowTitle(), "View file - [newer] - main.c");

    // A buffer that was never opened cannot be read, so there is no window and one message.
    QBuffer closed;
    EXPECT_EQ(TFmFileView::ShowFileView(closed, "x.c", true), nullptr);
    EXPECT_EQ(Messages.size(), 1);

    // Closing without changes asks nothing and frees the window.
    fromList->mniClose->trigger();
    // Close frees the window through a deferred delete, so those events are flushed before the
    // QPointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(fromList);
    EXPECT_EQ(Messages.size(), 1);
}

// A read-only viewer with everything selected offers Copy only, and panel 1 says so. An editable
// one enables Save only once modified and Copy only with a selection, while Redo stays off until
// something is undone.
TEST_F(FileView, ReadOnlyViewOffersNoSaveCutOrPaste)
{
    TFmFileView* v = Make("/w/main.c", false);
    v->sysedt->SelectAll();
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
    w->sysedt->InsertText("x");
    w->UpdateActions();
    EXPECT_TRUE(w->actSave->isEnabled());
    EXPECT_TRUE(w->actUndo->isEnabled());
    EXPECT_FALSE(w->actRedo->isEnabled());
}

// Open replaces the shown file, takes editability from the chosen file rather than from the
// viewer, remembers its folder and picks the rule from the new name.
TEST_F(FileView, OpenTakesNameAndWritabilityOfTheChosenFile)
{
    const QString writable = WorkFile("w.c", "int a;\n");
    const QString readOnly = WorkFile("r.c", "int b;\n");
    ASSERT_TRUE(platform::SetReadOnly(readOnly.toStdString(), true));
    // A three-digit line count sets a gutter width that the one-line file opened next must not
    // shrink.
    TFmFileView* v = Make("/w/main.c", false, QByteArray(200, '\n'));
    const int digits = v->sysedt->GutterDigits();

    // The Dialog hook receives the dialog, and its return value is taken as the dialog's result.
    // Here it checks the filter list, picks a file and accepts; any other dialog is rejected.
    Dialog = [&](QDialog& d) {
        auto* open = qobject_cast<QFileDialog*>(&d);
        EXPECT_NE(open, nullptr);
        if (!open)
            return int(QDialog::Rejected);
        // Four filters, with the all-files entry at index 3 preselected.
        EXPECT_EQ(open->nameFilters().size(), 4);
        // Entry 3, shown without Qt's copy of its masks.
        EXPECT_TRUE(open->testOption(QFileDialog::HideNameFilterDetails));
        EXPECT_EQ(open->selectedNameFilter(), "All files(*.*)");
        EXPECT_TRUE(open->nameFilters()[3].startsWith(open->selectedNameFilter()));
        open->selectFile(writable);
        return int(QDialog::Accepted);
    };
    // The viewer was made read-only, yet w.c is writable, so the viewer becomes editable.
    v->actOpen->trigger();
    EXPECT_EQ(v->FileName(), writable);
    EXPECT_TRUE(v->Editable());
    EXPECT_FALSE(v->sysedt->isReadOnly());
    EXPECT_EQ(v->sysedt->Lines(), QStringList({"int a;"}));
    EXPECT_EQ(v->sysedt->GutterDigits(), digits); // not computed again
    EXPECT_EQ(QString::fromStdString(AppSettings().LastDir("Editor")), Home.path() + "/");
    EXPECT_EQ(v->CurrentRule(), 0); // the highlighter follows the new name
    EXPECT_FALSE(v->Modified());

    // The next Open starts in the folder of the file shown, with all files listed.
    const QString sub = Home.filePath("sub");
    QDir().mkpath(sub);
    const QString pascal = WorkFile("sub/unit1.pas", "begin end.\n");
    // An unsaved edit made before the next Open must be offered for saving. Answering 1, Discard,
    // leaves w.c as it was on disk.
    v->sysedt->InsertText("edited ");
    ASSERT_TRUE(v->Modified());
    QStringList asked;
    TMessageBox::SetAnswerer([&](const TMessageRequest& r) {
        asked << r.Text;
        return 1; // Discard
    });
    Dialog = [&](QDialog& d) {
        auto* open = qobject_cast<QFileDialog*>(&d);
        // The dialog starts in Home, the folder of w.c, which is the file shown at that moment.
        EXPECT_EQ(open->directory().absolutePath(), Home.path());
        EXPECT_EQ(open->selectedNameFilter(), "All files(*.*)");
        open->selectFile(pascal);
        return int(QDialog::Accepted);
    };
    v->actOpen->trigger();
    EXPECT_EQ(asked, QStringList({"Save changes to w.c?"})); // edits are not dropped unasked
    EXPECT_EQ(Read(writable), "int a;\n");
    EXPECT_EQ(v->FileName(), pascal);
    EXPECT_EQ(v->CurrentRule(), 2);
    // From here on, messages are collected again and answered with OK.
    TMessageBox::SetAnswerer([this](const TMessageRequest& r) {
        Messages << r.Text;
        return int(mbOK);
    });

    // OpenFile, used directly on the file made read-only above, turns editing off.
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

// A file loaded with CR LF line ends is saved with them, the added line included. Once the file is
// made read-only, Save reports the failure, keeps the text modified, leaves the disk as it was and
// does not clear the read-only flag.
TEST_F(FileView, SaveWritesTheLinesOrSaysTheFileMayBeReadOnly)
{
    const QString path = WorkFile("s.c", "one\r\ntwo\r\n");
    TFmFileView* v = Make(path, true, Read(path));
    v->sysedt->MoveToEnd();
    v->sysedt->InsertText("\nthree");
    ASSERT_TRUE(v->Modified());
    v->actSave->trigger();
    EXPECT_FALSE(v->Modified());
    EXPECT_EQ(Read(path), "one\r\ntwo\r\nthree\r\n");
    EXPECT_TRUE(Messages.isEmpty());

    // A fresh edit gives Save something to write, since the successful save cleared Modified.
    v->sysedt->InsertText("!");
    ASSERT_TRUE(platform::SetReadOnly(path.toStdString(), true));
    // Refreshes the actions so that Save is enabled for the modified text before it is triggered.
    v->UpdateActions();
    v->actSave->trigger();
    EXPECT_EQ(Messages, QStringList({"Can't save file, it maybe READ ONLY."}));
    EXPECT_TRUE(v->Modified());
    EXPECT_EQ(Read(path), "one\r\ntwo\r\nthree\r\n");
    EXPECT_TRUE(platform::IsReadOnly(path.toStdString()));
}

// A viewer made non-editable ignores Save entirely: it shows no message and writes nothing.
TEST_F(FileView, SaveDoesNothingWhenReadOnly)
{
    const QString path = WorkFile("ro.c", "x\n");
    TFmFileView* v = Make(path, false, "x\n");
    v->actSave->trigger();
    EXPECT_TRUE(Messages.isEmpty());
    EXPECT_EQ(Read(path), "x\n");
}

// The font chosen in the dialog is stored in the application settings, family and size, applied to
// this editor, and taken by a viewer made afterwards.
TEST_F(FileView, FontIsStoredAndApplied)
{
    TFmFileView* v = Make("main.c", true);
    // Taking the first installed family keeps the case independent of any one named font.
    const QString family = QFontDatabase::families().value(0);
    ASSERT_FALSE(family.isEmpty());
    Dialog = [&](QDialog& d) {
        auto* fd = qobject_cast<QFontDialog*>(&d);
        EXPECT_NE(fd, nullptr);
        if (!fd)
            return int(QDialog::Rejected);
        fd->setCurrentFont(QFont(family, 14));
        fd->accept();
        // The hook returns the result set by accept, so the viewer sees an accepted dialog.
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

// TKeyboardLeds reads a brightness file for each LED folder under the folder set here, in the
// layout of Linux's LED class. Panels 2 and 3 show NUM and CAP while the value is 1.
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
    // Cases build on each other because folders are never removed. After the capslock case both
    // LEDs exist, and the last case turns NUM off again only by writing 0.
    for (const Case& c : cases) {
        if (c.led) {
            leds.mkpath(c.led);
            WorkFile(QStringLiteral("leds/%1/brightness").arg(c.led), c.brightness);
        }
        v->UpdateActions();
        EXPECT_EQ(v->statPanels[2]->text(), QString(c.num));
        EXPECT_EQ(v->statPanels[3]->text(), QString(c.cap));
    }
    // Reset so that later tests do not read the temporary folder.
    TKeyboardLeds::SetFolder(QString());
}

// Panel 0 shows "Ready" or the status tip of the hovered action; panel 4 shows the caret as a
// one-based line and column.
TEST_F(FileView, StatusPanelsAndHints)
{
    TFmFileView* v = Make("main.c", true, "abc\n\tdef\n");
    // The caret sits on line index 1, after "\tdef". The expected column 12 means the tab spans
    // eight columns, d, e and f take columns 9 to 11, and the caret is at 12.
    v->sysedt->SetCaret({1, 4});
    v->UpdateActions();
    EXPECT_EQ(v->statPanels[0]->text(), "Ready");
    EXPECT_EQ(v->statPanels[4]->text(), "Line2: Col12");
    // A status tip event carrying the action's tip puts it in panel 0. An empty tip clears it, and
    // the next UpdateActions puts "Ready" back.
    QStatusTipEvent tip(v->actOpen->statusTip());
    QApplication::sendEvent(v, &tip);
    EXPECT_EQ(v->statPanels[0]->text(), "Open file");
    QStatusTipEvent leave{QString()};
    QApplication::sendEvent(v, &leave);
    v->UpdateActions();
    EXPECT_EQ(v->statPanels[0]->text(), "Ready");
}

// Each case rewrites save.c, loads it, edits it, saves it and compares the bytes. Line ends, a
// missing final line end and single-byte characters must come back as they were read.
TEST_F(FileView, SaveGivesBackTheLineEndsItLoaded)
{
    using TPos = TTextEditor::TPos;
    struct Case {
        const char* what;
        QByteArray in;
        TPos at;       // where the edit goes
        QString typed; // empty: an edit typed and taken back
        QByteArray out;
    } cases[] = {
        {"LF, unchanged", "a\nb\n", {0, 0}, "", "a\nb\n"},
        {"CR LF, unchanged", "a\r\nb\r\n", {0, 0}, "", "a\r\nb\r\n"},
        {"no final line end, unchanged", "a\nb", {0, 0}, "", "a\nb"},
        {"mixed line ends, unchanged", "a\r\nb\nc\rd", {0, 0}, "", "a\r\nb\nc\rd"},
        {"single bytes, unchanged", "gr\xfc\xdf\r\n", {0, 0}, "", "gr\xfc\xdf\r\n"},
        {"LF, a line added", "a\nb\n", {1, 1}, "\nc", "a\nb\nc\n"},
        {"CR LF, a line added", "a\r\nb\r\n", {0, 1}, "\nx", "a\r\nx\r\nb\r\n"},
        {"no final line end, a line added", "a\r\nb", {1, 1}, "\nc", "a\r\nb\r\nc"},
        {"single bytes, a character added", "gr\xfc\n", {0, 3}, QString::fromLatin1("\xdf"), "gr\xfc\xdf\n"},
    };
    // Save is off right after loading and on after the edit, even when the edit was undone. The
    // title gains a "*" while modified and loses it after saving.
    for (const Case& c : cases) {
        const QString path = WorkFile("save.c", c.in);
        TFmFileView* v = Make(path, true, Read(path));
        EXPECT_FALSE(v->actSave->isEnabled()) << c.what;
        v->sysedt->SetCaret(c.at);
        // Typing and undoing leaves the same text but still marks it modified, so the unchanged
        // cases still go through a real save.
        if (c.typed.isEmpty()) {
            v->sysedt->InsertText("x");
            v->sysedt->Undo();
        } else
            v->sysedt->InsertText(c.typed);
        v->UpdateActions();
        EXPECT_TRUE(v->actSave->isEnabled()) << c.what;
        EXPECT_TRUE(v->windowTitle().endsWith("save.c*")) << v->windowTitle().toStdString();
        v->actSave->trigger();
        EXPECT_FALSE(v->Modified()) << c.what;
        EXPECT_EQ(Read(path), c.out) << c.what;
        v->UpdateActions();
        EXPECT_TRUE(v->windowTitle().endsWith("save.c")) << v->windowTitle().toStdString();
        EXPECT_FALSE(v->actSave->isEnabled()) << c.what;
    }
    EXPECT_TRUE(Messages.isEmpty());
}

// Closing with unsaved edits asks Save, Discard or Cancel. On Save the inserted "new\n" is written
// with the file's CR LF; on Discard it is dropped; on Cancel it stays in the open window.
TEST_F(FileView, CloseWithUnsavedEditsAsksWhatToDo)
{
    struct Case {
        int answer; // index of Save, Discard, Cancel
        bool closed;
        QByteArray onDisk;
    } cases[] = {
        {0, true, "new\r\nold\r\n"},
        {1, true, "old\r\n"},
        {2, false, "old\r\n"},
    };
    for (const Case& c : cases) {
        const QString path = WorkFile("close.c", "old\r\n");
        QPointer<TFmFileView> v = Make(path, true, Read(path));
        v->sysedt->InsertText("new\n");
        TMessageRequest asked;
        TMessageBox::SetAnswerer([&](const TMessageRequest& r) {
            asked = r;
            return c.answer;
        });
        v->mniClose->trigger();
        // Flushing deferred deletes makes a closed window's QPointer null before it is tested.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(asked.Text, "Save changes to close.c?");
        EXPECT_EQ(asked.Choices, QStringList({"&Save", "&Discard", "&Cancel"}));
        EXPECT_EQ(!v, c.closed) << c.answer;
        EXPECT_EQ(Read(path), c.onDisk) << c.answer;
        if (v) {
            EXPECT_TRUE(v->Modified());
            // The kept text would be saved with CR LF, as the file was loaded.
            EXPECT_EQ(v->sysedt->SaveToBytes(), "new\r\nold\r\n");
        }
    }
    // A save that fails keeps the window open with its text.
    const QString path = WorkFile("locked.c", "old\n");
    QPointer<TFmFileView> v = Make(path, true, Read(path));
    v->sysedt->InsertText("new ");
    // With the file read-only, the chosen Save fails, its message follows the question, and the
    // window stays open.
    ASSERT_TRUE(platform::SetReadOnly(path.toStdString(), true));
    QStringList texts;
    TMessageBox::SetAnswerer([&](const TMessageRequest& r) {
        texts << r.Text;
        return 0;
    });
    v->mniClose->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(v);
    EXPECT_EQ(texts, QStringList({"Save changes to locked.c?", "Can't save file, it maybe READ ONLY."}));
}

// A viewer owned by a main window gets the same question when the owner closes. Cancel makes
// QMainWindow::close return false, and Save writes the edit before the owner goes.
TEST_F(FileView, ClosingTheOwnerAsksAboutUnsavedEditsFirst)
{
    struct Case {
        int answer; // index of Save, Discard, Cancel
        bool ownerClosed;
        QByteArray onDisk;
    } cases[] = {
        {2, false, "old\n"},
        {1, true, "old\n"},
        {0, true, "new old\n"},
    };
    for (const Case& c : cases) {
        const QString path = WorkFile("owned.c", "old\n");
        QMainWindow owner;
        owner.show();
        QPointer<TFmFileView> v = new TFmFileView(path, true, &owner);
        QString error;
        ASSERT_TRUE(v->Create(RuleFolder(), &error));
        v->LoadFromBytes(Read(path));
        v->sysedt->InsertText("new ");
        QStringList asked;
        TMessageBox::SetAnswerer([&](const TMessageRequest& r) {
            asked << r.Text;
            return c.answer;
        });
        EXPECT_EQ(owner.close(), c.ownerClosed) << c.answer;
        EXPECT_EQ(asked, QStringList({"Save changes to owned.c?"}));
        EXPECT_EQ(Read(path), c.onDisk) << c.answer;
        // Freed before the owner leaves scope; if the viewer is already gone, the QPointer gives
        // nullptr.
        delete v.data();
    }
}

// The viewer's parent is only the central widget, yet closing the top-level window still asks
// about the edit, and Cancel stops the close.
TEST_F(FileView, AnOwnerInsideAWindowAsksWhenThatWindowCloses)
{
    const QString path = WorkFile("nested.c", "old\n");
    QMainWindow window;
    auto* owner = new QWidget(&window);
    window.setCentralWidget(owner);
    window.show();
    QPointer<TFmFileView> v = new TFmFileView(path, true, owner);
    QString error;
    ASSERT_TRUE(v->Create(RuleFolder(), &error));
    v->LoadFromBytes(Read(path));
    v->sysedt->InsertText("new ");
    QStringList asked;
    TMessageBox::SetAnswerer([&](const TMessageRequest& r) {
        asked << r.Text;
        return 2; // Cancel
    });
    EXPECT_FALSE(window.close());
    EXPECT_EQ(asked, QStringList({"Save changes to nested.c?"}));
    delete v.data();
}

// A file checked in to a project may not be saved from the viewer. The message names the path and
// the project, the disk keeps its text and the edit stays unsaved.
TEST_F(FileView, SavingOverACheckedInFileIsRefused)
{
    const QString path = WorkFile("held.c", "int held;\n");
    {
        // The repository object is scoped to this block and destroyed before the viewer is made.
        TProjects root(Home.path().toStdString());
        root.LoadCatalogue();
        ASSERT_TRUE(root.AddProject("Firmware") && root.OpenProject("Firmware"));
        TProject* p = root.Current();
        // Read before AddFiles, this is the id the added file is expected to take, and CheckIn
        // uses it.
        const int32_t id = p->NextFileId;
        // AddFiles reports one file added under the project folder "Firmware\\".
        ASSERT_EQ(p->AddFiles({path.toStdString()}, "Firmware\\"), 1);
        ASSERT_TRUE(p->CheckIn({id}, {}, false));
    }
    // Even where the file was made writable behind the repository's back.
    ASSERT_TRUE(platform::SetReadOnly(path.toStdString(), false));
    TFmFileView* v = Make(path, true, Read(path));
    v->sysedt->InsertText("x");
    v->actSave->trigger();
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages[0], QStringLiteral("Can't save \"%1\": it is checked in to the project \"Firmware\". "
                                          "Check it out first.").arg(path));
    EXPECT_EQ(Read(path), "int held;\n");
    EXPECT_TRUE(v->Modified());

    // A file of no project is saved as before.
    const QString free = WorkFile("free.c", "int free;\n");
    // The same edit on a file outside every project is written at the start of the text, and no
    // further message appears.
    TFmFileView* w = Make(free, true, Read(free));
    w->sysedt->InsertText("x");
    w->actSave->trigger();
    EXPECT_EQ(Read(free), "xint free;\n");
    EXPECT_EQ(Messages.size(), 1);
}

// The font dialog opens on the editor's family and size, upright. The font taken back keeps the
// family but has no style name.
TEST_F(FileView, FontDialogOpensOnTheEditorFont)
{
    TFmFileView* v = Make("main.c", true);
    const QString family = v->sysedt->font().family();
    bool asked = false;
    Dialog = [&](QDialog& d) {
        auto* fd = qobject_cast<QFontDialog*>(&d);
        EXPECT_NE(fd, nullptr);
        if (!fd)
            return int(QDialog::Rejected);
        asked = true;
        const QFont shown = fd->currentFont();
        EXPECT_EQ(shown.family(), family);
        EXPECT_EQ(shown.pointSize(), v->sysedt->font().pointSize());
        EXPECT_FALSE(shown.italic());
        EXPECT_FALSE(shown.styleName().contains("Oblique") || shown.styleName().contains("Italic"))
            << shown.styleName().toStdString();
        fd->accept();
        return fd->result();
    };
    v->actChangeFont->trigger();
    ASSERT_TRUE(asked);
    // Taken as it was shown: upright, and bound to no face, so keywords can still be bold.
    EXPECT_FALSE(v->sysedt->font().italic());
    EXPECT_TRUE(v->sysedt->font().styleName().isEmpty());
    EXPECT_EQ(v->sysedt->font().family(), family);
    // An oblique face chosen explicitly still leaves the keywords their bold.
    QFont oblique(family, 12);
    oblique.setStyleName(QStringLiteral("Oblique"));
    oblique.setItalic(true);
    // ApplyFont drops a face name even when it was chosen explicitly.
    v->ApplyFont(oblique);
    EXPECT_TRUE(v->sysedt->font().styleName().isEmpty());
    QFont bold = v->sysedt->font();
    bold.setBold(true);
    // QFontInfo reports the font actually resolved, so this checks that bold really takes effect,
    // not only that it was asked for.
    EXPECT_TRUE(QFontInfo(bold).bold());
}

// Ctrl+G opens the go-to dialog with the range of the 300 lines. Typing 301 disables OK, so the
// caret stays where the last accepted number put it.
TEST_F(FileView, GoToLineOnCtrlG)
{
    QByteArray text;
    for (int i = 1; i <= 300; ++i)
        text += "line " + QByteArray::number(i) + "\n";
    TFmFileView* v = Make("main.c", true, text);
    v->resize(600, 400);
    EXPECT_EQ(v->actGotoLine->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
    struct Case {
        const char* typed;
        bool accept;
        int caretLine;
    } cases[] = {{"250", true, 250}, {"301", false, 250}, {"1", true, 1}};
    for (const Case& c : cases) {
        QString prompt;
        Dialog = [&](QDialog& d) {
            auto* go = qobject_cast<TFmGotoLn*>(&d);
            EXPECT_NE(go, nullptr);
            if (!go)
                return int(QDialog::Rejected);
            prompt = go->findChild<QLabel*>()->text();
            go->findChild<QLineEdit*>()->setText(c.typed);
            const bool ok = go->findChild<QPushButton*>("btnOK")->isEnabled();
            EXPECT_EQ(ok, c.accept) << c.typed;
            return int(ok ? QDialog::Accepted : QDialog::Rejected);
        };
        v->actGotoLine->trigger();
        // The prompt's upper bound is the line count.
        EXPECT_EQ(prompt, "Please enter the line number [1,300].");
        EXPECT_EQ(v->sysedt->CaretLine(), c.caretLine) << c.typed;
    }
}

} // namespace
