// The text editor control: lines in and out, the gutter, editing and undo, the keys, the
// search, and highlighting only what is painted.
#include "ui/editor/TLazyHighlighting.h"
#include "ui/editor/THighlighter.h"
#include "ui/editor/TTextEditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

QByteArray NumberedLines(int count, const QByteArray& first = QByteArray())
{
    QByteArray text = first;
    for (int i = text.isEmpty() ? 0 : 1; i < count; ++i)
        text += "int value" + QByteArray::number(i) + " = " + QByteArray::number(i) + "; // line\n";
    return text;
}

// Repaints, lets pending events run, then repaints again, so the second paint sees whatever the
// first paint and the queued events changed.
void Paint(TTextEditor& editor)
{
    editor.viewport()->repaint();
    QApplication::processEvents();
    editor.viewport()->repaint();
}

using TPos = TTextEditor::TPos;

TEST(TextEditor, GutterDigitsFollowTheLineCount)
{
    struct Case {
        int lines;
        int digits;
    } cases[] = {{0, 1}, {1, 1}, {9, 1}, {10, 2}, {99, 2}, {100, 3}, {12345, 5}};
    TTextEditor editor;
    for (const Case& c : cases) {
        QByteArray text;
        for (int i = 0; i < c.lines; ++i)
            text += "x\n";
        editor.LoadFromBytes(text);
        EXPECT_EQ(editor.LineCount(), c.lines);
        EXPECT_EQ(editor.GutterDigits(), c.digits) << c.lines;
    }
    // Lines added later widen the gutter so that no number is cut, one digit at a time.
    editor.LoadFromBytes(NumberedLines(9));
    const int narrow = editor.GutterWidth();
    editor.MoveToEnd();
    editor.InsertText("\nx");
    // GutterDigits keeps the value worked out at load, while ShownGutterDigits follows the edit
    // from 9 lines up to two digits, and the gutter widens with it.
    EXPECT_EQ(editor.GutterDigits(), 1);
    EXPECT_EQ(editor.ShownGutterDigits(), 2);
    EXPECT_GT(editor.GutterWidth(), narrow);
}

TEST(TextEditor, LinesRoundTripByteForByte)
{
    struct Case {
        const char* what;
        QByteArray in;
        int lines;
    } cases[] = {
        {"LF", "a\nb\n", 2},
        {"CR LF", "a\r\nb\r\n", 2},
        {"lone CR", "a\rb\r", 2},
        {"mixed line ends", "a\r\nb\nc\rd\r\n", 4},
        {"no line end at the end", "a\nb", 2},
        {"CR LF without one at the end", "a\r\nb", 2},
        {"empty", "", 0},
        {"one line end", "\n", 1},
        {"empty lines", "\n\nx\n", 3},
        {"UTF-8", "gr\xc3\xbc\xc3\x9f\n", 1},
        {"UTF-8 byte order mark", "\xef\xbb\xbfx\n", 1},
        {"single bytes that are not UTF-8", "gr\xfc\xdf\n", 1},
        {"a UTF-8 character cut off at the end", "x\xc3", 1},
        {"non-breaking space kept", "a\xc2\xa0" "b\n", 1},
        {"tab kept", "\tx\n", 1},
    };
    TTextEditor editor;
    for (const Case& c : cases) {
        editor.LoadFromBytes(c.in);
        // Line counting does not add a line for a final line end: "a\nb" and "a\nb\n" both have 2
        // lines, "\n" has 1 and "" has 0.
        EXPECT_EQ(editor.LineCount(), c.lines) << c.what;
        EXPECT_EQ(editor.SaveToBytes(), c.in) << c.what;
    }
    editor.LoadFromBytes("x\xfc\n");
    editor.MoveToEnd();
    // After the load the text holds the single byte \xfc; inserting a character with no
    // single-byte form makes the save write the whole text as UTF-8, so \xfc comes back as
    // \xc3\xbc.
    editor.InsertText(QString::fromUtf8("\xe2\x82\xac")); // a euro sign has no single byte
    EXPECT_EQ(editor.SaveToBytes(), "x\xc3\xbc\xe2\x82\xac\n");
}

TEST(TextEditor, EditsKeepTheLineEndsOfTheText)
{
    struct Case {
        const char* what;
        QByteArray in;
        TPos at;
        QString typed;
        // TPos is {line, character}. A typed "\n" becomes the text's line end, taken from the end
        // of the first line, and a missing final line end stays missing after the edit.
        QByteArray out;
    } cases[] = {
        {"a new line in a CR LF text", "a\r\nb\r\n", {0, 1}, "\nx", "a\r\nx\r\nb\r\n"},
        {"a new last line keeps the missing final line end", "a\r\nb", {1, 1}, "\nc", "a\r\nb\r\nc"},
        {"a new last line keeps the final line end", "a\nb\n", {1, 1}, "\nc", "a\nb\nc\n"},
        {"the line end of the first line decides", "a\r\nb\nc\n", {2, 1}, "\nd", "a\r\nb\nc\r\nd\n"},
        {"pasted line ends of any kind become the text's", "a\n", {0, 1}, "1\r\n2\r3", "a1\n2\n3\n"},
        {"a text without line ends takes LF", "a", {0, 1}, "\nb", "a\nb"},
    };
    for (const Case& c : cases) {
        TTextEditor editor;
        editor.LoadFromBytes(c.in);
        editor.SetCaret(c.at);
        editor.InsertText(c.typed);
        EXPECT_EQ(editor.SaveToBytes(), c.out) << c.what;
        // Undone, the text is the loaded bytes again.
        editor.Undo();
        EXPECT_EQ(editor.SaveToBytes(), c.in) << c.what;
    }
    // Line ends taken away come back as they were with undo, and go again with redo.
    TTextEditor editor;
    editor.LoadFromBytes("a\r\nb\nc\rd\r\n");
    // The selection runs from after "a" to the start of "d", so it removes "\r\nb\nc\r" with its
    // three kinds of line end.
    editor.Select({0, 1}, {3, 0});
    editor.InsertText(QString());
    EXPECT_EQ(editor.SaveToBytes(), "ad\r\n");
    editor.Undo();
    EXPECT_EQ(editor.SaveToBytes(), "a\r\nb\nc\rd\r\n");
    editor.Redo();
    EXPECT_EQ(editor.SaveToBytes(), "ad\r\n");
    editor.Undo();
    editor.Select({1, 0}, {3, 0});
    editor.Cut();
    editor.Paste();
    EXPECT_EQ(editor.SaveToBytes(), "a\r\nb\r\nc\r\nd\r\n") << "pasted lines take the text's line end";
    editor.Undo();
    editor.Redo();
    EXPECT_EQ(editor.SaveToBytes(), "a\r\nb\r\nc\r\nd\r\n");
}

TEST(TextEditor, KeysEditAndMoveTheCaret)
{
    TTextEditor editor;
    editor.resize(400, 200);
    editor.LoadFromBytes("one two\n\tthree\nfour\n");
    // Each step presses one key and then checks the caret and the whole saved text; an empty text
    // means the bytes must not have changed since the step before.
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        TPos caret;
        QByteArray text; // empty: unchanged
    } steps[] = {
        {Qt::Key_End, {}, {0, 7}, {}},
        {Qt::Key_Down, {}, {1, 1}, {}},          // x kept: the tab reaches column 8
        {Qt::Key_Home, {}, {1, 0}, {}},          // at the indent: to the start
        {Qt::Key_Home, {}, {1, 1}, {}},          // else to the indent
        {Qt::Key_Right, Qt::ControlModifier, {1, 6}, {}},
        {Qt::Key_Left, Qt::ControlModifier, {1, 1}, {}},
        {Qt::Key_Left, Qt::ControlModifier, {1, 0}, {}},
        {Qt::Key_Backspace, {}, {0, 7}, "one two\tthree\nfour\n"},
        {Qt::Key_Return, {}, {1, 0}, "one two\n\tthree\nfour\n"},
        {Qt::Key_Delete, {}, {1, 0}, "one two\nthree\nfour\n"},
        {Qt::Key_End, Qt::ControlModifier, {2, 4}, {}},
        {Qt::Key_Delete, {}, {2, 4}, {}},        // nothing after the last line's end
        {Qt::Key_Left, Qt::ShiftModifier, {2, 3}, {}},
        {Qt::Key_Backspace, {}, {2, 3}, "one two\nthree\nfou\n"},
        {Qt::Key_Home, Qt::ControlModifier, {0, 0}, {}},
        {Qt::Key_Backspace, {}, {0, 0}, {}},
    };
    // Holds the expected bytes across the steps and is replaced only when a step gives a new text.
    QByteArray text = editor.SaveToBytes();
    for (const Step& s : steps) {
        QTest::keyClick(&editor, s.key, s.mods);
        EXPECT_EQ(editor.Caret(), s.caret) << QKeySequence(s.key).toString().toStdString();
        if (!s.text.isEmpty())
            text = s.text;
        EXPECT_EQ(editor.SaveToBytes(), text) << QKeySequence(s.key).toString().toStdString();
    }
    // Typed characters undo together; undo and redo walk the steps.
    QTest::keyClicks(&editor, "ab");
    EXPECT_EQ(editor.SaveToBytes(), "abone two\nthree\nfou\n");
    // The first undo takes back "ab" as one step, the second undoes the earlier Backspace that
    // removed the "r" of "four", and Ctrl+Y redoes that Backspace, leaving redo still available.
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.SaveToBytes(), "one two\nthree\nfou\n");
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.SaveToBytes(), "one two\nthree\nfour\n");
    QTest::keyClick(&editor, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(editor.SaveToBytes(), "one two\nthree\nfou\n");
    EXPECT_TRUE(editor.CanRedo());
}

TEST(TextEditor, ClipboardAndSelection)
{
    TTextEditor editor;
    editor.LoadFromBytes("alpha\nbeta\ngamma\n");
    editor.Select({0, 2}, {2, 1});
    // The selection ends at {2, 1}, just after the "g", so the selected text ends without a line
    // end.
    EXPECT_EQ(editor.SelectedText(), "pha\nbeta\ng");
    editor.Cut();
    EXPECT_EQ(QApplication::clipboard()->text(), "pha\nbeta\ng");
    EXPECT_EQ(editor.SaveToBytes(), "alamma\n");
    editor.SetCaret({0, 6});
    editor.Paste();
    EXPECT_EQ(editor.SaveToBytes(), "alammapha\nbeta\ng\n");
    EXPECT_EQ(editor.Caret(), (TPos{2, 1}));
    editor.SelectAll();
    editor.Copy();
    // SelectAll and Copy give the text without its final line end, although the saved bytes end in
    // "\n".
    EXPECT_EQ(QApplication::clipboard()->text(), "alammapha\nbeta\ng");
}

TEST(TextEditor, CaretLineAndColumn)
{
    TTextEditor editor;
    editor.LoadFromBytes("abc\n\tx\n");
    editor.SetCaret({0, 2});
    EXPECT_EQ(editor.CaretLine(), 1);
    EXPECT_EQ(editor.CaretColumn(), 3);
    editor.SetCaret({1, 2}); // after the tab and the x
    EXPECT_EQ(editor.CaretLine(), 2);
    // Columns expand tabs to the next stop. With width 8 the tab fills columns 1 to 8 and the x is
    // column 9, so the position after it is 10; with width 4 the same position is 4 + 1 + 1 = 6.
    EXPECT_EQ(editor.CaretColumn(), 10);
    editor.SetTabWidth(4);
    EXPECT_EQ(editor.CaretColumn(), 6);
    editor.SetCaret({7, 99}); // kept inside the text
    // "abc\n\tx\n" has 2 lines, so an out-of-range position is clamped to the end of the last
    // line, which is two characters long.
    EXPECT_EQ(editor.Caret(), (TPos{1, 2}));
}

TEST(TextEditor, GoToLineShowsTheLineAThirdFromTheTop)
{
    TTextEditor editor;
    editor.resize(400, 300);
    editor.LoadFromBytes(NumberedLines(1000));
    editor.GoToLine(500);
    EXPECT_EQ(editor.Caret(), (TPos{499, 0}));
    // GoToLine counts from 1 and puts the caret at the start of the line; the view is scrolled so
    // that line is a third of a page down, and near the top it is clamped to 0.
    EXPECT_EQ(editor.FirstVisibleLine(), 499 - editor.VisibleLineCount() / 3);
    editor.GoToLine(1);
    EXPECT_EQ(editor.FirstVisibleLine(), 0);
}

TEST(TextEditor, FindWalksForwardAndBackwardAndStopsAtTheEnds)
{
    TTextEditor editor;
    editor.LoadFromBytes("abc ABC abc\nxabc abc_d\n");
    struct Step {
        bool forward;
        // The searches use matchCase true and wholeWord false, so "ABC" is skipped while "xabc"
        // and "abc_d" match.
        TPos found; // start of the selected match; {-1, -1} for none
    } steps[] = {
        {true, {0, 0}}, {true, {0, 8}}, {true, {1, 1}}, {true, {1, 5}},
        {true, {-1, -1}}, {true, {-1, -1}}, // again: the caret stayed after the last match
        {false, {1, 5}}, {false, {1, 1}}, {false, {0, 8}}, {false, {0, 0}}, {false, {-1, -1}},
    };
    for (const Step& s : steps) {
        // The position a failed search must keep is the end of the current match in the search
        // direction: the later end of the selection going forward, the earlier end going back.
        const TPos before = editor.HasSelection() ? (s.forward ? std::max(editor.Caret(), editor.Anchor())
                                                               : std::min(editor.Caret(), editor.Anchor()))
                                                  : editor.Caret();
        const bool found = s.forward ? editor.FindNext("abc", true, false) : editor.FindPrevious("abc", true, false);
        EXPECT_EQ(found, s.found.Line >= 0) << s.found.Line << ":" << s.found.Col;
        if (s.found.Line >= 0) {
            EXPECT_EQ(std::min(editor.Caret(), editor.Anchor()), s.found);
            EXPECT_EQ(editor.SelectedText(), "abc");
        } else {
            // A search that finds nothing clears the selection, keeps the caret where it was, and
            // does not wrap round to the other end.
            EXPECT_FALSE(editor.HasSelection());
            EXPECT_EQ(editor.Caret(), before);
        }
    }
    // Ignoring case adds "ABC" at {0, 4}. A whole-word search drops "xabc" and "abc_d", so "_"
    // counts as part of a word. The backward walk starts where the forward walk stopped and
    // inserts at the front, so both lists compare in forward order.
    struct Case {
        bool matchCase;
        bool wholeWord;
        std::vector<TPos> matches;
    } cases[] = {
        {false, false, {{0, 0}, {0, 4}, {0, 8}, {1, 1}, {1, 5}}},
        {true, false, {{0, 0}, {0, 8}, {1, 1}, {1, 5}}},
        {false, true, {{0, 0}, {0, 4}, {0, 8}}},
    };
    for (const Case& c : cases) {
        editor.MoveToStart();
        std::vector<TPos> matches;
        while (editor.FindNext("abc", c.matchCase, c.wholeWord))
            matches.push_back(std::min(editor.Caret(), editor.Anchor()));
        EXPECT_EQ(matches, c.matches) << c.matchCase << c.wholeWord;
        std::vector<TPos> backward;
        while (editor.FindPrevious("abc", c.matchCase, c.wholeWord))
            backward.insert(backward.begin(), std::min(editor.Caret(), editor.Anchor()));
        EXPECT_EQ(backward, c.matches) << c.matchCase << c.wholeWord;
    }
}

TEST(TextEditor, MissingFontFallsBackToTheFixedPitchFont)
{
    TTextEditor editor;
    // An unknown family is replaced by a fixed-pitch font, but the requested point size is kept.
    editor.SetEditorFont(QFont("No Such Family 4711", 13));
    EXPECT_NE(editor.font().family(), "No Such Family 4711");
    EXPECT_EQ(editor.font().pointSize(), 13);
    EXPECT_TRUE(QFontInfo(editor.font()).fixedPitch()) << editor.font().family().toStdString();
}

TEST(TextEditor, ReadOnlyStillHasACaretButTakesNoEdits)
{
    TTextEditor editor;
    editor.LoadFromBytes("abc\n");
    // In read-only mode the caret still moves and selects, but typed characters, Delete and
    // InsertText leave the bytes as they were and add no undo step.
    editor.SetReadOnly(true);
    QTest::keyClick(&editor, Qt::Key_Right);
    EXPECT_EQ(editor.Caret(), (TPos{0, 1}));
    QTest::keyClick(&editor, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(editor.SelectedText(), "b");
    QTest::keyClicks(&editor, "xy");
    QTest::keyClick(&editor, Qt::Key_Delete);
    editor.InsertText("z");
    EXPECT_EQ(editor.SaveToBytes(), "abc\n");
    EXPECT_FALSE(editor.CanUndo());
}

class HighlightedEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixture loads the shipped C rules and shows the editor, so the paints in the tests
        // below really run and highlighting is worked out.
        ASSERT_TRUE(Hl.LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/Highlighters/C.hgl")));
        Editor.resize(600, 300);
        Editor.show();
        Editor.SetHighlighter(&Hl);
    }
    THighlighter Hl;
    TTextEditor Editor;
};

TEST_F(HighlightedEditor, OnlyWhatIsPaintedIsHighlighted)
{
    Editor.LoadFromBytes(NumberedLines(100000, "/* a comment that never closes\n"));
    QSignalSpy changed(&Editor, &TTextEditor::TextChanged);
    Paint(Editor);
    // Only the lines near the painted page get a known state, so the count stays far below the
    // 100000 lines but above a handful.
    EXPECT_LT(Editor.Highlighting()->KnownStates(), 100);
    EXPECT_GT(Editor.Highlighting()->KnownStates(), 5);
    const QColor comment = ToQColor(0x008000);
    EXPECT_EQ(Editor.ForegroundAt(3, 0), comment);

    // Far down, the state still comes from the first line.
    Editor.MoveToEnd();
    Paint(Editor);
    EXPECT_EQ(Editor.ForegroundAt(99990, 0), comment);
    // Painting is not a change of the text, nor a step to undo.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(Editor.CanUndo());
}

TEST_F(HighlightedEditor, EditsRepaintTheLinesAfterThem)
{
    Editor.LoadFromBytes(NumberedLines(50));
    Paint(Editor);
    const QColor type = ToQColor(0x808000);
    const QColor comment = ToQColor(0x008000);
    EXPECT_EQ(Editor.ForegroundAt(3, 0), type); // "int"
    Editor.InsertText("/*");
    Paint(Editor);
    EXPECT_EQ(Editor.ForegroundAt(3, 0), comment);
    Editor.Undo();
    Paint(Editor);
    EXPECT_EQ(Editor.ForegroundAt(3, 0), type);
    // Lines removed above: the states follow the lines.
    Editor.SetCaret({0, 0});
    // No paint comes before these checks, so ForegroundAt itself follows the lines as they shift:
    // one line inserted above, then removed again.
    Editor.InsertText("/*\n");
    EXPECT_EQ(Editor.ForegroundAt(3, 0), comment);
    Editor.Select({0, 0}, {1, 0});
    Editor.InsertText(QString());
    EXPECT_EQ(Editor.ForegroundAt(3, 0), type);
}

TEST_F(HighlightedEditor, ChangedRulesAndNoRules)
{
    Editor.LoadFromBytes("int x;\nint y;\n");
    Editor.MoveToEnd();
    Paint(Editor);
    EXPECT_EQ(Editor.ForegroundAt(0, 0), ToQColor(0x808000));
    // Rules changed in place show after a refresh.
    Hl.MainRange.KeywordGroups[1].Attri.Fore = 0x0000FF;
    Hl.MarkChanged();
    Editor.RefreshHighlighting();
    Paint(Editor);
    EXPECT_EQ(Editor.ForegroundAt(0, 0), QColor(Qt::red));
    // Without rules only the active line has a colour: navy.
    Editor.SetHighlighter(nullptr);
    Paint(Editor);
    // With no rules, text off the caret line has no colour at all (an invalid QColor), while the
    // caret line gets ActiveLineText.
    EXPECT_FALSE(Editor.ForegroundAt(0, 0).isValid());
    Editor.SetCaret({1, 0});
    EXPECT_EQ(Editor.ForegroundAt(1, 0), TLazyHighlighting::ActiveLineText());
}

TEST_F(HighlightedEditor, ActiveLineTextIsNavyWhereTheRulesGiveNoColour)
{
    Editor.LoadFromBytes("x = 1;\ny = 2;\n");
    Paint(Editor);
    // Identifiers on the caret line, which the rules leave without a colour, take ActiveLineText,
    // and the number at column 4 keeps the rule colour.
    EXPECT_EQ(Editor.ForegroundAt(0, 0), TLazyHighlighting::ActiveLineText());
    EXPECT_EQ(Editor.ForegroundAt(0, 4), ToQColor(0x800080)); // the number keeps its colour
    EXPECT_FALSE(Editor.ForegroundAt(1, 0).isValid());
    QTest::keyClick(&Editor, Qt::Key_Down);
    Paint(Editor);
    EXPECT_FALSE(Editor.ForegroundAt(0, 0).isValid());
    EXPECT_EQ(Editor.ForegroundAt(1, 0), TLazyHighlighting::ActiveLineText());
}

} // namespace
