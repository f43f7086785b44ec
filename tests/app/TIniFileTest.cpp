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
        Dir = mkdtemp(tmpl);
        Path = Dir + "/Quarvel.ini";
    }
    void TearDown() override { fs::remove_all(Dir); }

    void Write(const std::string& text)
    {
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
    EXPECT_FALSE(fs::exists(Dir + "/Quarvel.ini.tmp"));
}

TEST_F(IniTest, SectionsAndKeysIgnoreLetterCase)
{
    Write("[general]\ntabindex=3\n[LastDir]\nEditor=/home/u/src/\n");
    TIniFile ini(Path);
    EXPECT_EQ(ini.ReadInteger("General", "TabIndex", 0), 3);
    EXPECT_EQ(ini.ReadString("LASTDIR", "editor", ""), "/home/u/src/");
    ini.WriteInteger("GENERAL", "TABINDEX", 1);
    EXPECT_EQ(Read(), "[general]\nTABINDEX=1\n[LastDir]\nEditor=/home/u/src/\n");
}

TEST_F(IniTest, WriteKeepsEveryOtherLine)
{
    Write("; my comment\n[General]\nTabIndex=0\n\nState=2\n\n[DiffView]\nLineNum=1\n");
    TIniFile ini(Path);
    ini.WriteInteger("General", "Width", 800);
    ini.WriteString("New", "Key", "v");
    EXPECT_EQ(Read(), "; my comment\n[General]\nTabIndex=0\n\nState=2\nWidth=800\n\n"
                      "[DiffView]\nLineNum=1\n\n[New]\nKey=v\n");
}

TEST_F(IniTest, CrLfFilesStayCrLf)
{
    Write("[General]\r\nTabIndex=0\r\n");
    TIniFile ini(Path);
    ini.WriteInteger("General", "TabIndex", 2);
    EXPECT_EQ(Read(), "[General]\r\nTabIndex=2\r\n");
}

TEST_F(IniTest, EraseSectionRemovesItWhole)
{
    Write("[Remark]\nCount=2\nLine0=a\nLine1=b\n[General]\nTabIndex=1\n");
    TIniFile ini(Path);
    EXPECT_TRUE(ini.SectionExists("remark"));
    EXPECT_TRUE(ini.EraseSection("Remark"));
    EXPECT_FALSE(ini.SectionExists("Remark"));
    EXPECT_EQ(Read(), "[General]\nTabIndex=1\n");
}

TEST_F(IniTest, BooleansWrittenAsOneAndZeroReadAsAnyInteger)
{
    TIniFile ini(Path);
    ini.WriteBool("DiffView", "LineNum", false);
    ini.WriteBool("DiffView", "Guider", true);
    EXPECT_EQ(Read(), "[DiffView]\nLineNum=0\nGuider=1\n");
    Write("[DiffView]\nLineNum=5\nGuider=0\nDetail=junk\n");
    EXPECT_TRUE(ini.ReadBool("DiffView", "LineNum", false));
    EXPECT_FALSE(ini.ReadBool("DiffView", "Guider", true));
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
    EXPECT_EQ(Read(), "[Remark]\nCount=1\nLine0=only\n");
    s.EraseRemark();
    EXPECT_FALSE(s.HasSavedRemark());
}

} // namespace
