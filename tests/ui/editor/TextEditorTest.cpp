// The text editor control: lines in and out, the gutter, the search, and highlighting only
// what is painted.
#include "ui/editor/TLazyHighlighting.h"
#include "ui/editor/THighlighter.h"
#include "ui/editor/TTextEditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QSignalSpy>
#include <QTextBlock>

namespace {

QByteArray NumberedLines(int count, const QByteArray& first = QByteArray())
{
    QByteArray text = first;
    for (int i = text.isEmpty() ? 0 : 1; i < count; ++i)
        text += "int value" + QByteArray::number(i) + " = " + QByteArray::number(i) + "; // line\n";
    return text;
}

void Paint(TTextEditor& editor)
{
    editor.viewport()->repaint();
    QApplication::processEvents();
    editor.viewport()->repaint();
}

QColor ForeAt(const QTextBlock& block, int position)
{
    for (const QTextLayout::FormatRange& r : block.layout()->formats())
        if (position >= r.start && position < r.start + r.length)
            return r.format.foreground().style() == Qt::NoBrush ? QColor() : r.format.foreground().color();
    return QColor();
}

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
    editor.appendPlainText("x");
    EXPECT_EQ(editor.GutterDigits(), 1);
    EXPECT_EQ(editor.ShownGutterDigits(), 2);
    EXPECT_GT(editor.GutterWidth(), narrow);
}

TEST(TextEditor, LinesRoundTrip)
{
    struct Case {
        const char* what;
        QByteArray in;
        int lines;
        QByteArray out;
    } cases[] = {
        {"LF", "a\nb\n", 2, "a\nb\n"},
        {"CR LF", "a\r\nb\r\n", 2, "a\r\nb\r\n"},
        {"no line end at the end", "a\nb", 2, "a\nb\n"},
        {"empty", "", 0, ""},
        {"empty lines", "\n\nx\n", 3, "\n\nx\n"},
        {"UTF-8", "gr\xc3\xbc\xc3\x9f\n", 1, "gr\xc3\xbc\xc3\x9f\n"},
        {"single bytes that are not UTF-8", "gr\xfc\xdf\n", 1, "gr\xfc\xdf\n"},
        {"non-breaking space kept", "a\xc2\xa0" "b\n", 1, "a\xc2\xa0" "b\n"},
        {"tab kept", "\tx\n", 1, "\tx\n"},
    };
    TTextEditor editor;
    for (const Case& c : cases) {
        editor.LoadFromBytes(c.in);
        EXPECT_EQ(editor.LineCount(), c.lines) << c.what;
        EXPECT_EQ(editor.SaveToBytes(), c.out) << c.what;
    }
    editor.LoadFromBytes("x\xfc\n");
    editor.moveCursor(QTextCursor::End);
    editor.insertPlainText(QString::fromUtf8("\xe2\x82\xac")); // a euro sign has no single byte
    EXPECT_EQ(editor.SaveToBytes(), "x\xc3\xbc\xe2\x82\xac\n");
}

TEST(TextEditor, CaretLineAndColumn)
{
    TTextEditor editor;
    editor.LoadFromBytes("abc\n\tx\n");
    QTextCursor c = editor.textCursor();
    c.setPosition(2);
    editor.setTextCursor(c);
    EXPECT_EQ(editor.CaretLine(), 1);
    EXPECT_EQ(editor.CaretColumn(), 3);
    c.setPosition(6); // after the tab and the x
    editor.setTextCursor(c);
    EXPECT_EQ(editor.CaretLine(), 2);
    EXPECT_EQ(editor.CaretColumn(), 10);
}

TEST(TextEditor, FindWalksForwardAndStopsAtTheEnd)
{
    TTextEditor editor;
    editor.LoadFromBytes("abc ABC abc\nxabc abc_d\n");
    struct Step {
        const char* text;
        bool matchCase;
        bool wholeWord;
        int found; // start of the selected match, -1 for none
    } steps[] = {
        {"abc", true, false, 0},
        {"abc", true, false, 8},
        {"abc", true, false, 13},
        {"abc", true, false, 17},
        {"abc", true, false, -1},
        {"abc", true, false, -1}, // again: the caret stayed after the last match
    };
    for (const Step& s : steps) {
        const bool found = editor.FindNext(s.text, s.matchCase, s.wholeWord);
        EXPECT_EQ(found, s.found >= 0) << s.found;
        if (s.found >= 0) {
            EXPECT_EQ(editor.textCursor().selectionStart(), s.found);
            EXPECT_EQ(editor.textCursor().selectedText(), QString(s.text));
        } else {
            EXPECT_FALSE(editor.HasSelection());
            EXPECT_EQ(editor.textCursor().position(), 20);
        }
    }
    struct Case {
        bool matchCase;
        bool wholeWord;
        std::vector<int> matches;
    } cases[] = {
        {false, false, {0, 4, 8, 13, 17}},
        {true, false, {0, 8, 13, 17}},
        {false, true, {0, 4, 8}},
    };
    for (const Case& c : cases) {
        editor.moveCursor(QTextCursor::Start);
        std::vector<int> matches;
        while (editor.FindNext("abc", c.matchCase, c.wholeWord))
            matches.push_back(editor.textCursor().selectionStart());
        EXPECT_EQ(matches, c.matches) << c.matchCase << c.wholeWord;
    }
}

TEST(TextEditor, MissingFontFallsBackToTheFixedPitchFont)
{
    TTextEditor editor;
    editor.SetEditorFont(QFont("No Such Family 4711", 13));
    EXPECT_NE(editor.font().family(), "No Such Family 4711");
    EXPECT_EQ(editor.font().pointSize(), 13);
    EXPECT_TRUE(QFontInfo(editor.font()).fixedPitch()) << editor.font().family().toStdString();
}

TEST(TextEditor, ReadOnlyStillHasACaret)
{
    TTextEditor editor;
    editor.LoadFromBytes("abc\n");
    editor.SetReadOnly(true);
    EXPECT_TRUE(editor.textInteractionFlags() & Qt::TextSelectableByKeyboard);
    EXPECT_FALSE(editor.textInteractionFlags() & Qt::TextEditable);
}

class HighlightedEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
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
    QSignalSpy changed(&Editor, &QPlainTextEdit::textChanged);
    Paint(Editor);
    EXPECT_LT(Editor.Highlighting()->KnownStates(), 100);
    EXPECT_GT(Editor.Highlighting()->KnownStates(), 5);
    const QColor comment = ToQColor(0x008000);
    EXPECT_EQ(ForeAt(Editor.document()->findBlockByNumber(3), 0), comment);
    EXPECT_TRUE(Editor.document()->findBlockByNumber(5000).layout()->formats().isEmpty());

    // Far down, the state still comes from the first line.
    Editor.moveCursor(QTextCursor::End);
    Editor.moveCursor(QTextCursor::Up);
    Paint(Editor);
    EXPECT_EQ(ForeAt(Editor.document()->findBlockByNumber(99990), 0), comment);
    // Painting is not a change of the text, nor a step to undo.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(Editor.document()->isModified());
    EXPECT_FALSE(Editor.CanUndo());
}

TEST_F(HighlightedEditor, EditsRepaintTheLinesAfterThem)
{
    Editor.LoadFromBytes(NumberedLines(50));
    Paint(Editor);
    const QColor type = ToQColor(0x808000);
    const QColor comment = ToQColor(0x008000);
    QTextBlock third = Editor.document()->findBlockByNumber(3);
    EXPECT_EQ(ForeAt(third, 0), type); // "int"
    QTextCursor c(Editor.document());
    c.insertText("/*");
    Paint(Editor);
    third = Editor.document()->findBlockByNumber(3);
    EXPECT_EQ(ForeAt(third, 0), comment);
    Editor.undo();
    Paint(Editor);
    third = Editor.document()->findBlockByNumber(3);
    EXPECT_EQ(ForeAt(third, 0), type);
}

TEST_F(HighlightedEditor, ChangedRulesAndNoRules)
{
    Editor.LoadFromBytes("int x;\nint y;\n");
    Editor.moveCursor(QTextCursor::End);
    Paint(Editor);
    const QTextBlock first = Editor.document()->firstBlock();
    EXPECT_EQ(ForeAt(first, 0), ToQColor(0x808000));
    // Rules changed in place show after a refresh.
    Hl.MainRange.KeywordGroups[1].Attri.Fore = 0x0000FF;
    Hl.MarkChanged();
    Editor.RefreshHighlighting();
    Paint(Editor);
    EXPECT_EQ(ForeAt(first, 0), QColor(Qt::red));
    // Without rules only the active line has a colour: navy.
    Editor.SetHighlighter(nullptr);
    Paint(Editor);
    EXPECT_FALSE(ForeAt(first, 0).isValid());
    EXPECT_EQ(ForeAt(first.next(), 0), TLazyHighlighting::ActiveLineText());
}

TEST_F(HighlightedEditor, ActiveLineTextIsNavyWhereTheRulesGiveNoColour)
{
    Editor.LoadFromBytes("x = 1;\ny = 2;\n");
    Paint(Editor);
    const QTextBlock first = Editor.document()->firstBlock();
    EXPECT_EQ(ForeAt(first, 0), TLazyHighlighting::ActiveLineText());
    EXPECT_EQ(ForeAt(first, 4), ToQColor(0x800080)); // the number keeps its colour
    EXPECT_FALSE(ForeAt(first.next(), 0).isValid());
    Editor.moveCursor(QTextCursor::Down);
    Paint(Editor);
    EXPECT_FALSE(ForeAt(first, 0).isValid());
    EXPECT_EQ(ForeAt(first.next(), 0), TLazyHighlighting::ActiveLineText());
}

} // namespace
