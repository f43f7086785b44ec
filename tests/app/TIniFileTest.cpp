/*
 * Exercises the INI reader and writer, and the settings built on them, against a file in a fresh
 * temporary folder. Reads fall back to defaults, and sections and keys match without regard to
 * letter case. A write changes only the line it touches and keeps comments, blank lines and CRLF
 * endings. The settings layer supplies defaults, range-checks the tab width and bounds a saved
 * comment. Each test writes the file's bytes with Write and compares Read's bytes exactly, so each
 * expected string spells out the whole file.
 */
#include "app/TIniFile.h"
#include "app/TSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class IniTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/qv-ini-XXXXXX";
        // mkdtemp replaces the XXXXXX in tmpl and creates the folder, so every test gets a folder
        // of its own.
        Dir = mkdtemp(tmpl);
        Path = Dir + "/Quarvel.ini";
    }
    // Removes the whole folder, including any temporary file a write left next to the INI file.
    void TearDown() override { fs::remove_all(Dir); }

    void Write(const std::string& text)
    {
        // The temporary stream opens in binary, so "\r\n" is written unchanged. It is flushed and
        // closed at the end of this statement, before the next TIniFile call reads the file.
        std::ofstream(Path, std::ios::binary) << text;
    }
    std::string Read()
    {
        std::ifstream in(Path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    std::string Dir;
    std::string Path;
};

TEST_F(IniTest, MissingFileSectionOrKeyGivesDefault)
{
    TIniFile ini(Path);
    EXPECT_EQ(ini.ReadString("General", "X", "def"), "def");
    EXPECT_EQ(ini.ReadInteger("General", "TabIndex", 7), 7);
    Write("[General]\nTabIndex=2\n");
    EXPECT_EQ(ini.ReadInteger("Other", "TabIndex", 7), 7);
    EXPECT_EQ(ini.ReadInteger("General", "Missing", 9), 9);
    // Reads must leave no temporary file behind.
    EXPECT_FALSE(fs::exists(Dir + "/Quarvel.ini.tmp"));
}

TEST_F(IniTest, SectionsAndKeysIgnoreLetterCase)
{
    Write("[general]\ntabindex=3\n[LastDir]\nEditor=/home/u/src/\n");
    TIniFile ini(Path);
    EXPECT_EQ(ini.ReadInteger("General", "TabIndex", 0), 3);
    EXPECT_EQ(ini.ReadString("LASTDIR", "editor", ""), "/home/u/src/");
    ini.WriteInteger("GENERAL", "TABINDEX", 1);
    // The section header keeps its spelling from the file ("[general]"), while the rewritten key
    // line takes the spelling it was written with ("TABINDEX").
    EXPECT_EQ(Read(), "[general]\nTABINDEX=1\n[LastDir]\nEditor=/home/u/src/\n");
}

TEST_F(IniTest, WriteKeepsEveryOtherLine)
{
    Write("; my comment\n[General]\nTabIndex=0\n\nState=2\n\n[DiffView]\nLineNum=1\n");
    TIniFile ini(Path);
    ini.WriteInteger("General", "Width", 800);
    ini.WriteString("New", "Key", "v");
    // A new key goes after the last non-blank line of its section, before the blank line. A new
    // section is added at the end, after a blank line.
    EXPECT_EQ(Read(), "; my comment\n[General]\nTabIndex=0\n\nState=2\nWidth=800\n\n"
                      "[DiffView]\nLineNum=1\n\n[New]\nKey=v\n");
}

TEST_F(IniTest, CrLfFilesStayCrLf)
{
    Write("[General]\r\nTabIndex=0\r\n");
    TIniFile ini(Path);
    ini.WriteInteger("General", "TabIndex", 2);
    // The line ending already used in the file is kept for the rewritten line.
    EXPECT_EQ(Read(), "[General]\r\nTabIndex=2\r\n");
}

TEST_F(IniTest, EraseSectionRemovesItWhole)
{
    Write("[Remark]\nCount=2\nLine0=a\nLine1=b\n[General]\nTabIndex=1\n");
    TIniFile ini(Path);
    EXPECT_TRUE(ini.SectionExists("remark"));
    EXPECT_TRUE(ini.EraseSection("Remark"));
    EXPECT_FALSE(ini.SectionExists("Remark"));
    // The header and every key up to the next section header are removed.
    EXPECT_EQ(Read(), "[General]\nTabIndex=1\n");
}

TEST_F(IniTest, BooleansWrittenAsOneAndZeroReadAsAnyInteger)
{
    TIniFile ini(Path);
    ini.WriteBool("DiffView", "LineNum", false);
    ini.WriteBool("DiffView", "Guider", true);
    EXPECT_EQ(Read(), "[DiffView]\nLineNum=0\nGuider=1\n");
    Write("[DiffView]\nLineNum=5\nGuider=0\nDetail=junk\n");
    // The file was rewritten after this TIniFile wrote to it, yet the new values are read, so each
    // read uses the file as it is at that call; 5 reads as true because any non-zero integer does.
    EXPECT_TRUE(ini.ReadBool("DiffView", "LineNum", false));
    EXPECT_FALSE(ini.ReadBool("DiffView", "Guider", true));
    // "junk" is not an integer, so the default true is returned.
    EXPECT_TRUE(ini.ReadBool("DiffView", "Detail", true));
}

TEST_F(IniTest, SettingsDefaultsAndRemarkRoundTrip)
{
    TSettings s(Path);
    EXPECT_EQ(s.TabIndex(), 0);
    EXPECT_EQ(s.TreeWidth(), 100);
    EXPECT_EQ(s.Width(), 692);
    EXPECT_EQ(s.Height(), 468);
    EXPECT_EQ(s.ColumnWidth("lvFiles", 3), 50);
    EXPECT_EQ(s.FontName(), "Courier New");
    EXPECT_EQ(s.FontSize(), 10);
    EXPECT_TRUE(s.LineNum() && s.Guider() && s.Detail());
    EXPECT_FALSE(s.BCDiffer());
    EXPECT_FALSE(s.HasSavedRemark());
    s.SaveRemark({"first", "second"});
    EXPECT_TRUE(s.HasSavedRemark());
    EXPECT_EQ(s.SavedRemark(), (std::vector<std::string>{"first", "second"}));
    s.SaveRemark({"only"});
    // Saving one line replaces the earlier two: Count drops to 1 and Line1 is gone.
    EXPECT_EQ(Read(), "[Remark]\nCount=1\nLine0=only\n");
    s.EraseRemark();
    EXPECT_FALSE(s.HasSavedRemark());
}

TEST_F(IniTest, SavedRemarkCountIsBoundedWithoutLosingSavedLines)
{
    // A hostile count with a few lines: cut, the lines at their places, the second of two
    // equal keys and a key with a leading zero ignored.
    Write("[Remark]\nCount=2000000000\nLine0=a\nline1=b\nLINE3=d\nLine01=x\nLine1=dup\n");
    TSettings s(Path);
    // A count of two billion is cut to RemarkLineLimit entries, with empty strings where no line
    // is saved.
    std::vector<std::string> expected(TSettings::RemarkLineLimit);
    // "line1" fills index 1 because keys ignore case, and the later Line1=dup is ignored as the
    // second of two equal keys. Index 2 stays empty, and Line01 is ignored for its leading zero.
    expected[0] = "a", expected[1] = "b", expected[3] = "d";
    EXPECT_EQ(s.SavedRemark(), expected);

    // Counts as they are: short ones with missing lines, negative and non-numeric ones.
    Write("[Remark]\nCount=3\nLine0=a\nLine5=f\n");
    // With Count=3, Line5 lies beyond the count and is dropped, while the missing Line1 and Line2
    // come back empty.
    EXPECT_EQ(s.SavedRemark(), (std::vector<std::string>{"a", "", ""}));
    Write("[Remark]\nCount=-5\nLine0=a\n");
    // A negative count gives no lines at all, and so does a count that is not a number.
    EXPECT_TRUE(s.SavedRemark().empty());
    Write("[Remark]\nCount=many\nLine0=a\n");
    EXPECT_TRUE(s.SavedRemark().empty());

    // A saved comment longer than the limit comes back whole, and a count far above it
    // stops at the lines the section holds.
    for (const long count : {1500L, 2000000000L}) {
        // Run twice: once with the count equal to the 1,500 lines saved, and once with a count far
        // above them.
        std::string text = "[Remark]\nCount=" + std::to_string(count) + "\n";
        std::vector<std::string> lines;
        for (int i = 0; i < 1500; ++i) {
            lines.push_back("line " + std::to_string(i));
            text += "Line" + std::to_string(i) + "=" + lines.back() + "\n";
        }
        Write(text);
        std::vector<std::string> got = s.SavedRemark();
        ASSERT_GE(got.size(), lines.size());
        // The result is bounded by the number of keys in the section, which counts Count too; that
        // allows at most one entry past the 1,500 lines.
        EXPECT_LE(got.size(), lines.size() + 1); // the Count key is one of the section's keys
        got.resize(lines.size());
        EXPECT_EQ(got, lines);
    }
}

} // namespace

TEST_F(IniTest, TabWidthIsOneSettingWithinOneToThirtyTwo)
{
    // Each case is a whole file: with no key the width is 8, values from 1 to 32 are kept, and 0,
    // 33, -4 or a word fall back to 8.
    struct Case {
        const char* file;
        int width;
    } cases[] = {
        {"", 8},
        {"[Editor]\nTabWidth=4\n", 4},
        {"[Editor]\nTabWidth=1\n", 1},
        {"[Editor]\nTabWidth=32\n", 32},
        {"[Editor]\nTabWidth=0\n", 8},
        {"[Editor]\nTabWidth=33\n", 8},
        {"[Editor]\nTabWidth=-4\n", 8},
        {"[Editor]\nTabWidth=wide\n", 8},
    };
    for (const Case& c : cases) {
        Write(c.file);
        // A new TSettings for each case, so each width comes from that case's file alone.
        EXPECT_EQ(TSettings(Path).TabWidth(), c.width) << c.file;
    }
}
