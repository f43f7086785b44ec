/*
 * Tests for building a file-dialog filter from the highlighter rule files (.hgl) in a folder. Each
 * rule file adds a "Name Document(*.ext;...)|*.ext;...;" entry, built from the Name and
 * FileTypeName attributes of its General element. Rule files are taken in file-name order and "All
 * files" is added at the end. QtNameFilters turns the bar-separated string into Qt name filters.
 * An empty or missing folder gives a fixed filter, and a rule file that cannot be read is skipped
 * and reported through the optional error string.
 */
#include "ui/editor/HighlighterFileFilter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Writes the smallest rule file the reader accepts, with the language name and the space-separated
// extensions in the General element; the ASSERT_TRUE here leaves only this helper, not the calling
// test.
void WriteRule(const QString& path, const QString& name, const QString& extensions)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("<?xml version=\"1.0\"?>\n<UniHighlighter>\n<Info>\n"
                           "<General Name=\"%1\" FileTypeName=\"%2\" Layout=\"Standard\"/>\n"
                           "</Info>\n<Range Name=\"Root\"/>\n</UniHighlighter>\n")
                .arg(name, extensions)
                .toUtf8());
}

TEST(HighlighterFileFilter, DefaultFilterOfOneRule)
{
    struct Case {
        const char* name;
        const char* extensions;
        const char* expected;
    } cases[] = {
        {"C", "c h", "C Document(*.c;*.h)|*.c;*.h;"},
        {"C", "  c   h  ", "C Document(*.c;*.h)|*.c;*.h;"},
        {"Pascal", "pas", "Pascal Document(*.pas)|*.pas;"},
        {"C", "", ""},
        {"", "c", ""},
    };
    // Runs of spaces in the extension list are collapsed, and an empty name or an empty extension
    // list gives an empty filter rather than a bare entry.
    for (const Case& c : cases)
        EXPECT_EQ(HighlighterDefaultFilter(c.name, c.extensions), QString(c.expected)) << c.name << "/" << c.extensions;
}

TEST(HighlighterFileFilter, TwoRuleFilesInNameOrderThenAllFiles)
{
    QTemporaryDir dir;
    // b.hgl is written before a.hgl, yet C comes first in the expected filter, so entries follow
    // file names and not the order the files were created; notes.txt is ignored because only .hgl
    // files count.
    WriteRule(dir.filePath("b.hgl"), "Pascal", "pas dpr");
    WriteRule(dir.filePath("a.hgl"), "C", "c h");
    WriteRule(dir.filePath("notes.txt"), "Text", "txt");
    QString error;
    const QString filter = HighlighterFileFilter(dir.path(), &error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(filter, "C Document(*.c;*.h)|*.c;*.h;|Pascal Document(*.pas;*.dpr)|*.pas;*.dpr;|All files(*.*)|*.*");
    const QStringList qt = QtNameFilters(filter);
    ASSERT_EQ(qt.size(), 3);
    EXPECT_EQ(qt[0], "C Document(*.c;*.h) (*.c *.h)");
    // The "*.*" of the all-files entry becomes "*", so the Qt filter also matches file names that
    // have no dot.
    EXPECT_EQ(qt[2], "All files(*.*) (*)"); // entry 3: all files
    EXPECT_EQ(HighlighterRuleFiles(dir.path()), QStringList({dir.filePath("a.hgl"), dir.filePath("b.hgl")}));
}

TEST(HighlighterFileFilter, NoRuleFilesGiveTheFixedFilter)
{
    QTemporaryDir dir;
    const QString fixed = "C, Cpp source(*.h, *.c, *.cpp,*.dsp,*.dsw)|*.h;*.c;*.cpp;*.dsp;*.dsw|"
                          "Delphi source(*.pas, *.dfm,*.dpr)|*.pas;*dfm;*dpr|All files(*.*)|*.*";
    EXPECT_EQ(HighlighterFileFilter(dir.path()), fixed);
    EXPECT_EQ(HighlighterFileFilter(dir.filePath("missing")), fixed);
    // QtNameFilters keeps each pattern as given, splitting on ";" and joining with spaces after
    // the label.
    EXPECT_EQ(QtNameFilters(fixed),
              QStringList({"C, Cpp source(*.h, *.c, *.cpp,*.dsp,*.dsw) (*.h *.c *.cpp *.dsp *.dsw)",
                           "Delphi source(*.pas, *.dfm,*.dpr) (*.pas *dfm *dpr)", "All files(*.*) (*)"}));
}

TEST(HighlighterFileFilter, RuleWithoutExtensionsGivesALoneBar)
{
    QTemporaryDir dir;
    WriteRule(dir.filePath("a.hgl"), "C", "c");
    WriteRule(dir.filePath("b.hgl"), "Plain", "");
    const QString filter = HighlighterFileFilter(dir.path());
    // The rule without extensions leaves an empty entry, seen as "||" in the string; QtNameFilters
    // drops it, so only two Qt filters remain.
    EXPECT_EQ(filter, "C Document(*.c)|*.c;||All files(*.*)|*.*");
    EXPECT_EQ(QtNameFilters(filter), QStringList({"C Document(*.c) (*.c)", "All files(*.*) (*)"}));
}

TEST(HighlighterFileFilter, UnreadableRuleFileIsNamedWithItsLine)
{
    QTemporaryDir dir;
    WriteRule(dir.filePath("a.hgl"), "C", "c");
    QFile bad(dir.filePath("bad.hgl"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("<?xml version=\"1.0\"?>\n<UniHighlighter>\n<Info>\n<General Name=\"x\" <oops/>\n");
    bad.close();
    QString error;
    EXPECT_EQ(HighlighterFileFilter(dir.path(), &error), "C Document(*.c)|*.c;|All files(*.*)|*.*");
    EXPECT_TRUE(error.contains("bad.hgl")) << error.toStdString();
    EXPECT_TRUE(error.contains("line 4")) << error.toStdString();
}

} // namespace
