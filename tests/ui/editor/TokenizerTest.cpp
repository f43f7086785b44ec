// The tokenizer on a hand-made rule file with nested ranges and keyword groups: each line
// is checked character by character, the state carried from line to line.
#include "ui/editor/THighlightTokenizer.h"
#include "ui/editor/THighlighter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <thread>

namespace {

// Foreground colours of the rules, one letter each; '.' is text without a colour. A bold
// character is shown in lower case.
const std::map<int, char> Letters = {{1, 'K'}, {2, 'O'}, {3, 'N'}, {4, 'C'}, {5, 'T'}, {6, 'S'},
                                     {7, 'E'}, {8, 'P'}, {9, 'D'}, {10, 'B'}, {11, 'H'}, {12, 'G'}};

const char* const Rules = R"(<?xml version="1.0" encoding="UTF-8"?>
<UniHighlighter version="1">
  <Info><General Name="Test" FileTypeName="t" Layout="Standard"/></Info>
  <Range Name="Main">
    <Num><Fore>3</Fore></Num>
    <CaseSensitive>True</CaseSensitive>
    <KW Name="Keywords"><Attri><Fore>1</Fore></Attri><W>int</W><W>return</W></KW>
    <KW Name="Operators"><Attri><Fore>2</Fore></Attri><W>==</W><W>-&gt;</W></KW>
    <Range Name="Comment">
      <Def><Fore>4</Fore></Def>
      <OpenSymbol>/*</OpenSymbol><CloseSymbol>*/</CloseSymbol>
      <CaseSensitive>True</CaseSensitive>
      <KW Name="Marks"><Attri><Fore>5</Fore></Attri><W>TODO</W></KW>
      <KW Name="Bold"><Attri><Style>B</Style></Attri><W>NOTE</W></KW>
    </Range>
    <Range Name="String">
      <Def><Fore>6</Fore></Def>
      <OpenSymbol>"</OpenSymbol><CloseSymbol>"</CloseSymbol><CloseOnEol>True</CloseOnEol>
      <KW Name="Escapes"><Attri><Fore>7</Fore></Attri><W>\"</W><W>\\</W></KW>
    </Range>
    <Range Name="Preprocessor">
      <Def><Fore>8</Fore></Def>
      <OpenSymbol>#</OpenSymbol><CloseOnEol>True</CloseOnEol>
      <KW Name="Directives"><Attri><Fore>9</Fore></Attri><W>include</W></KW>
      <Range Name="Inner comment">
        <Def><Fore>4</Fore></Def>
        <OpenSymbol>/*</OpenSymbol><CloseSymbol>*/</CloseSymbol>
      </Range>
    </Range>
    <Range Name="Block">
      <Def><Fore>10</Fore></Def>
      <OpenSymbol>begin</OpenSymbol><CloseSymbol>end</CloseSymbol>
      <AnyTerm>False</AnyTerm><CaseSensitive>False</CaseSensitive>
    </Range>
    <Range Name="Tag">
      <Def><Fore>12</Fore></Def>
      <OpenSymbol>xx</OpenSymbol><CloseSymbol>yy</CloseSymbol>
    </Range>
    <Range Name="Hex">
      <Def><Fore>11</Fore></Def>
      <OpenSymbol>$</OpenSymbol><CloseOnTerm>True</CloseOnTerm>
    </Range>
  </Range>
</UniHighlighter>
)";

std::string Paint(const THighlightTokenizer& t, const QString& line, int& state)
{
    std::vector<THighlightTokenizer::Run> runs;
    state = t.TokenizeLine(line, state, &runs);
    std::string out;
    int expectedStart = 0;
    for (const THighlightTokenizer::Run& run : runs) {
        EXPECT_EQ(run.Start, expectedStart) << "runs leave a gap";
        expectedStart = run.Start + run.Length;
        const THlAttributes& a = t.Formats()[run.Format];
        char c = '.';
        if (a.Fore != NoColor) {
            auto it = Letters.find(a.Fore);
            c = it == Letters.end() ? '?' : it->second;
        }
        if (a.Bold)
            c = static_cast<char>(std::tolower(c));
        out.append(run.Length, c);
    }
    EXPECT_EQ(expectedStart, line.size()) << "runs do not cover the line";
    return out;
}

class TokenizerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = Dir.filePath("test.hgl");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Rules);
        f.close();
        QString error;
        ASSERT_TRUE(Hl.LoadFromFile(path, &error)) << error.toStdString();
    }
    QTemporaryDir Dir;
    THighlighter Hl;
};

TEST_F(TokenizerTest, LinesInSequence)
{
    struct Case {
        const char* line;
        const char* colours;
        std::vector<QString> openAfter; // ranges open at the end of the line
    } cases[] = {
        {"int x = 10; /* TODO", "KKK.....NN..CCCTTTT", {"Main", "Comment"}},
        {"still */ return x;", "CCCCCCCC.KKKKKK...", {"Main"}},
        {"\"a\\\"b\" == c", "SSEESS.OO..", {"Main"}},
        {"\"open \\\\", "SSSSSSEE", {"Main"}}, // an unterminated string ends with its line
        {"#include /* c */ x", "PDDDDDDDPCCCCCCCPP", {"Main"}},
        {"#x /* open", "PPPCCCCCCC", {"Main", "Preprocessor", "Inner comment"}},
        {"still open */ x", "CCCCCCCCCCCCCPP", {"Main"}}, // the directive ends with its line
        {"next", "....", {"Main"}},
        {"beginning BEGIN x END y", "..........BBBBBBBBBBB..", {"Main"}},
        {"Begin x", "BBBBBBB", {"Main", "Block"}},
        {"return", "BBBBBB", {"Main", "Block"}}, // keywords of the main range do not reach into Block
        {"end", "BBB", {"Main"}},
        {"$FF+1", "HHH.N", {"Main"}},
        {"xint int2 int", "..........KKK", {"Main"}},
        {"a->b", ".OO.", {"Main"}},
        {"/* NOTE */", "CCCccccCCC", {"Main"}},
        {"axxb yy c", ".GGGGGG..", {"Main"}}, // symbols found inside a term
        {"int yy xx", "KKK....GG", {"Main", "Tag"}},
        {"byyb", "GGG.", {"Main"}},
        {"", "", {"Main"}},
    };
    THighlightTokenizer t(Hl.MainRange);
    int state = THighlightTokenizer::InitialState;
    for (const Case& c : cases) {
        // Only the state, as for lines that are not painted: the same state.
        const int stateOnly = t.TokenizeLine(QString::fromUtf8(c.line), state, nullptr);
        EXPECT_EQ(Paint(t, QString::fromUtf8(c.line), state), std::string(c.colours)) << c.line;
        EXPECT_EQ(stateOnly, state) << c.line;
        EXPECT_EQ(t.RangeNames(state), c.openAfter) << c.line;
    }
}

TEST_F(TokenizerTest, StatesAreSharedAndLinesWithoutRunsAgree)
{
    THighlightTokenizer t(Hl.MainRange);
    const int a = t.TokenizeLine(u"/* one", THighlightTokenizer::InitialState, nullptr);
    const int b = t.TokenizeLine(u"x /* two", THighlightTokenizer::InitialState, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, THighlightTokenizer::InitialState);
    EXPECT_EQ(t.TokenizeLine(u"*/", a, nullptr), THighlightTokenizer::InitialState);
    // An unknown state starts like the text's start.
    EXPECT_EQ(t.TokenizeLine(u"x", 9999, nullptr), THighlightTokenizer::InitialState);
}

TEST_F(TokenizerTest, InheritedColoursAndOwnStyles)
{
    THighlightTokenizer t(Hl.MainRange);
    int state = THighlightTokenizer::InitialState;
    std::vector<THighlightTokenizer::Run> runs;
    t.TokenizeLine(u"/* NOTE */", state, &runs);
    ASSERT_EQ(runs.size(), 3u);
    const THlAttributes& note = t.Formats()[runs[1].Format];
    EXPECT_EQ(note.Fore, 4); // taken from the comment around it
    EXPECT_EQ(note.Back, NoColor);
    EXPECT_TRUE(note.Bold);
    EXPECT_FALSE(t.Formats()[runs[0].Format].Bold);
}

TEST(TokenizerShipped, CRulesPaintTheUsualSuspects)
{
    THighlighter h;
    ASSERT_TRUE(h.LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/Highlighters/C.hgl")));
    THighlightTokenizer t(h.MainRange);
    // The foreground at one character of a line painted from the start of a text.
    auto foreAt = [&](QStringView line, int at) {
        std::vector<THighlightTokenizer::Run> runs;
        t.TokenizeLine(line, THighlightTokenizer::InitialState, &runs);
        for (const THighlightTokenizer::Run& r : runs)
            if (at >= r.Start && at < r.Start + r.Length)
                return t.Formats()[r.Format].Fore;
        return -2;
    };
    const int comment = 0x008000, string = 0x1515A3, keyword = 0xFF0000, number = 0x800080, preproc = 0x004080;
    struct Case {
        const char16_t* line;
        int at;
        int fore;
    } cases[] = {
        {u"/* a", 3, comment},
        {u"x = \"a\\\"b\"; return", 8, string},
        {u"x = \"a\\\"b\"; return", 12, keyword},
        {u"#define X /* y */ 1", 3, preproc},
        {u"#define X /* y */ 1", 11, comment},
        {u"c = 'a' + 0x1F;", 5, string},
        {u"c = 'a' + 0x1F;", 11, number},
        {u"return; // int", 12, comment},
        {u"intx", 0, NoColor},
    };
    for (const Case& c : cases)
        EXPECT_EQ(foreAt(c.line, c.at), c.fore) << QString::fromUtf16(c.line).toStdString() << " at " << c.at;
}

} // namespace

// A rule file written to hurt: a long list of keywords that hold delimiters, all beginning
// with the same characters, in a case-insensitive range. Loading it and painting a text
// must not take time in proportion to the list for every character of the text; the work
// runs on a thread of its own so that a slow one fails the test instead of holding it.
TEST(TokenizerHostile, LongKeywordListsCostNothingPerCharacter)
{
    constexpr int Count = 200000;
    QTemporaryDir dir;
    const QString path = dir.filePath("hostile.hgl");
    {
        QByteArray rules = R"(<?xml version="1.0" encoding="UTF-8"?>
<UniHighlighter version="1">
  <Info><General Name="Hostile" FileTypeName="h" Layout="Standard"/></Info>
  <Range Name="Main"><CaseSensitive>False</CaseSensitive>
    <KW Name="Many"><Attri><Fore>1</Fore></Attri>)";
        for (int i = 0; i < Count; ++i)
            rules += "<W>k." + QByteArray::number(i) + "</W>";
        rules += R"(<W>k.</W><W>K.1</W></KW>
    <KW Name="Few"><Attri><Fore>2</Fore></Attri><W>k.1.x</W><W>k.12</W><W>-&gt;</W></KW>
  </Range>
</UniHighlighter>
)";
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(rules);
    }
    struct Work {
        std::string Painted;
        std::atomic<bool> Done{false};
    };
    auto work = std::make_shared<Work>();
    std::thread([work, path] {
        THighlighter h;
        if (!h.LoadFromFile(path))
            return;
        THighlightTokenizer t(h.MainRange);
        // A text of many near misses: every position starts a keyword's prefix.
        QString text;
        for (int i = 0; i < 2000; ++i)
            text += QStringLiteral("k.k.k.k.k.k.k.k.k.k.k.k.k.k.k.k.k.k.k.k.k.k.k.k.k.k ");
        int state = THighlightTokenizer::InitialState;
        std::vector<THighlightTokenizer::Run> runs;
        for (int i = 0; i < 20; ++i) {
            runs.clear();
            state = t.TokenizeLine(text, state, &runs);
        }
        int s = THighlightTokenizer::InitialState;
        for (const char* line : {"k.1 k.12 K.199999 k.1.x k.1.y k.200000 ak.1 k.1a ->x", "K.1"})
            work->Painted += Paint(t, QString::fromUtf8(line), s) + "|";
        work->Done = true;
    }).detach();
    for (int i = 0; i < 600 && !work->Done; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(work->Done) << "loading and painting with " << Count << " keywords took over a minute";
    // The longest keyword wins (k.1.x over k.1 and k.); a keyword listed twice keeps its first
    // group (k.12; K.1 is k.1 in a case-insensitive range); one that ends with a word
    // character must end the term (k.200000 and k.1a fall back to k.), one that begins with
    // one must begin it (ak.1).
    EXPECT_EQ(work->Painted, "KKK.KKKK.KKKKKKKK.OOOOO.KKK...KK............KK...OO.|KKK|");
}
