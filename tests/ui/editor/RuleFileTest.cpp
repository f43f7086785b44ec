// Reading and writing rule files: the shipped files, faults, saving over a file.
#include "ui/editor/HighlighterFileFilter.h"
#include "ui/editor/THighlighter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Uses EXPECT rather than ASSERT so that it can return a value; a failed open is recorded as a
// failure and the readAll of the unopened file comes back empty.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Resolves a shipped rule file inside the Highlighters folder; the folder path is put together at
// compile time from the QV_SOURCE_DATA_DIR macro.
QString Shipped(const char* name)
{
    return QDir(QStringLiteral(QV_SOURCE_DATA_DIR "/Highlighters")).filePath(QLatin1String(name));
}

TEST(RuleFile, ShippedFilesLoadWithTheirLanguageAndExtensions)
{
    struct Case {
        const char* file;
        const char* language;
        const char* extensions;
    } cases[] = {
        {"C.hgl", "C/C++", "c h cpp hpp"},
        {"MCU_Assembler.hgl", "MCU Assembler", "a51 asm s inc"},
        {"Pascal.hgl", "Pascal", "pas dpr"},
    };
    // Each shipped file must load and report its language and its space-separated extensions. Its
    // main range must hold at least one sub-range and one keyword group, which shows that the body
    // was read and not just the header.
    for (const Case& c : cases) {
        THighlighter h;
        QString error;
        ASSERT_TRUE(h.LoadFromFile(Shipped(c.file), &error)) << error.toStdString();
        EXPECT_EQ(h.LanguageName(), QString(c.language));
        EXPECT_EQ(h.Extensions(), QString(c.extensions));
        EXPECT_FALSE(h.MainRange.Ranges.empty()) << c.file;
        EXPECT_FALSE(h.MainRange.KeywordGroups.empty()) << c.file;
    }
}

TEST(RuleFile, ShippedFilesRoundTripUnchanged)
{
    QTemporaryDir dir;
    const QStringList files = HighlighterRuleFiles(QStringLiteral(QV_SOURCE_DATA_DIR "/Highlighters"));
    // At least the three shipped files must be found, so that an empty listing cannot pass the
    // loop below without testing anything.
    ASSERT_GE(files.size(), 3);
    for (const QString& path : files) {
        THighlighter original;
        ASSERT_TRUE(original.LoadFromFile(path));
        const QString copy = dir.filePath(QFileInfo(path).fileName());
        QString error;
        ASSERT_TRUE(original.SaveToFile(copy, &error)) << error.toStdString();
        // A save to an explicit path also moves FileName to that path; the no-argument SaveToFile
        // in a later test depends on this.
        EXPECT_EQ(original.FileName(), copy);
        THighlighter again;
        ASSERT_TRUE(again.LoadFromFile(copy));
        // Info and MainRange are compared as whole values, so every field the reader fills must
        // also be written by the writer.
        EXPECT_EQ(again.Info, original.Info) << path.toStdString();
        EXPECT_EQ(again.MainRange, original.MainRange) << path.toStdString();
        // The shipped files are kept in the writer's own form, so even the bytes agree.
        EXPECT_EQ(ReadAll(copy), ReadAll(path)) << path.toStdString();
    }
}

TEST(RuleFile, SavingReplacesTheWholeFileAndKeepsTheChange)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("c.hgl");
    THighlighter h;
    ASSERT_TRUE(h.LoadFromFile(Shipped("C.hgl")));
    // A longer file with a comment: nothing of it may survive the save.
    WriteAll(path, ReadAll(Shipped("C.hgl")) + QByteArray(20000, ' ') + "<!-- left over -->\n");
    h.MainRange.KeywordGroups[0].Attri.Fore = 0x123456;
    h.MainRange.KeywordGroups[0].Attri.Italic = true;
    ASSERT_TRUE(h.SaveToFile(path));
    const QByteArray saved = ReadAll(path);
    EXPECT_FALSE(saved.contains("left over"));
    EXPECT_TRUE(saved.trimmed().endsWith("</UniHighlighter>"));
    THighlighter back;
    ASSERT_TRUE(back.LoadFromFile(path));
    EXPECT_EQ(back.MainRange.KeywordGroups[0].Attri.Fore, 0x123456);
    EXPECT_TRUE(back.MainRange.KeywordGroups[0].Attri.Italic);
    // Bold was not touched, so it must still carry the value read from the shipped file, next to
    // the two attributes that were changed.
    EXPECT_TRUE(back.MainRange.KeywordGroups[0].Attri.Bold);
    // With no path it goes back to the file it was loaded from.
    back.MainRange.Def.Fore = 7;
    // With no argument, SaveToFile writes to the FileName that the earlier LoadFromFile(path) set;
    // reloading h from that path proves the change reached the file.
    ASSERT_TRUE(back.SaveToFile());
    ASSERT_TRUE(h.LoadFromFile(path));
    EXPECT_EQ(h.MainRange.Def.Fore, 7);
}

TEST(RuleFile, MalformedFilesAreRefusedWithFileAndLine)
{
    const QByteArray head = "<?xml version=\"1.0\"?>\n<UniHighlighter>\n";
    struct Case {
        const char* what;
        QByteArray content;
        int line;
        const char* detail;
    } cases[] = {
        {"unclosed element", head + "<Info>\n<General Name=\"x\">\n</Info>\n", 5, "mismatch"},
        {"wrong root", "<?xml version=\"1.0\"?>\n\n<Highlighter/>\n", 3, "UniHighlighter"},
        {"bad boolean", head + "<Range Name=\"r\">\n<AnyTerm>Yes</AnyTerm>\n</Range>\n</UniHighlighter>\n", 4,
         "AnyTerm \"Yes\""},
        {"bad colour", head + "<Range>\n<Def>\n<Back>red</Back>\n</Def>\n</Range>\n</UniHighlighter>\n", 5,
         "Back \"red\""},
        {"bad style", head + "<Range>\n<KW Name=\"k\">\n<Attri><Style>BX</Style></Attri>\n</KW>\n</Range>\n</UniHighlighter>\n",
         5, "Style \"BX\""},
        {"no main range", head + "<Info/>\n</UniHighlighter>\n", 5, "main Range"},
        {"empty file", "", 1, ""},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString path = dir.filePath("bad.hgl");
        WriteAll(path, c.content);
        THighlighter h;
        // Info.Name is set before the load so the test can check that a refused file leaves the
        // object untouched and FileName empty.
        h.Info.Name = "kept";
        QString error;
        EXPECT_FALSE(h.LoadFromFile(path, &error)) << c.what;
        EXPECT_TRUE(error.contains(path)) << c.what << ": " << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("line %1").arg(c.line))) << c.what << ": " << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.detail))) << c.what << ": " << error.toStdString();
        EXPECT_EQ(h.Info.Name, "kept") << c.what; // a refused file changes nothing
        EXPECT_TRUE(h.FileName().isEmpty()) << c.what;
    }
}

TEST(RuleFile, NoFileNameToLoadOrSave)
{
    THighlighter h;
    QString error;
    EXPECT_FALSE(h.LoadFromFile(QString(), &error));
    // Both load and save check for an empty name before touching the disk, and give this exact
    // message.
    EXPECT_EQ(error, "FileName is empty");
    error.clear();
    EXPECT_FALSE(h.SaveToFile(QString(), &error));
    EXPECT_EQ(error, "FileName is empty");
}

TEST(RuleFile, MissingFileAndUnwritableTarget)
{
    QTemporaryDir dir;
    THighlighter h;
    QString error;
    // A missing file and a target inside a folder that does not exist both fail, and each error
    // message names the file.
    EXPECT_FALSE(h.LoadFromFile(dir.filePath("none.hgl"), &error));
    EXPECT_TRUE(error.contains("none.hgl"));
    error.clear();
    EXPECT_FALSE(h.SaveToFile(dir.filePath("no/such/folder/x.hgl"), &error));
    EXPECT_TRUE(error.contains("x.hgl"));
}

} // namespace
