// Files handed over by the desktop on the command line open in the file viewer.
#include "MainTestSupport.h"

#include "ui/fileview/TFmFileView.h"
#include "ui/main/TOpenArguments.h"

#include <QUrl>

namespace {

class OpenArguments : public MainTestBase {};

TEST_F(OpenArguments, WhichArgumentsAreFilesToOpen)
{
    WriteFile(WorkFile("a.c"), "int a;\n");
    WriteFile(WorkFile("b c.h"), "int b;\n");
    const QString work = QString::fromStdString(Work());
    const QString a = work + "a.c", b = work + "b c.h";
    const QString url = QUrl::fromLocalFile(b).toString();
    struct Case {
        QStringList Args;
        QStringList Expected;
    };
    const Case cases[] = {
        {{a, b}, {a, b}},
        {{"a.c", "./sub/../b c.h"}, {a, b}},          // relative to the working folder
        {{url}, {b}},                                  // the desktop may hand over URLs
        {{a, "missing.c", work, "http://x/y.c"}, {a}}, // no file there: left out
        {{a, "/CheckInFile"}, {}},                     // a command verb: nothing to open
        {{}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TOpenArguments::Files(c.Args, work), c.Expected) << c.Args.join('|').toStdString();
}

TEST_F(OpenArguments, WritableTextIsEditedAndACheckedInFileIsViewed)
{
    WriteFile(WorkFile("out.c"), "int out;\n");
    WriteFile(WorkFile("in.c"), "int in;\n");
    platform::SetReadOnly(WorkFile("in.c"), true);
    WriteFile(WorkFile("bin.dat"), std::string("\x01\x02", 2));
    QWidget owner;
    const QString work = QString::fromStdString(Work());
    TOpenArguments::Open({work + "out.c", work + "in.c", work + "bin.dat"}, &owner);

    QMap<QString, bool> editable;
    for (TFmFileView* v : owner.findChildren<TFmFileView*>())
        editable[QFileInfo(v->FileName()).fileName()] = v->Editable();
    EXPECT_EQ(editable, (QMap<QString, bool>{{"out.c", true}, {"in.c", false}, {"bin.dat", false}}));
    EXPECT_TRUE(Boxes.empty());
}

} // namespace
