// Builds a small project with two check-ins in a temporary program folder, opens the history
// viewer on the second one and a comparison from it, and saves a picture of each window:
//   quarvel-gui-history-shot [output folder]   ->  history-viewer.png, history-compare.png
// Run it on a display (for example under xvfb-run) to look at the windows as a user sees them.
#include "gui_shot_support.h"

#include "app/AppGlobals.h"
#include "platform/FileHelpers.h"
#include "repository/TProject.h"
#include "repository/TProjects.h"
#include "ui/diffview/TFmViewDiff.h"
#include "ui/history/TFmHisView.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString outFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    // The temporary folder and everything built in it are removed when main returns; home ends in
    // a slash because every path below is made by appending to it.
    QTemporaryDir dir;
    const std::string home = dir.path().toStdString() + "/";
    const std::string work = home + "work/";
    QDir().mkpath(QString::fromStdString(work + "src"));
    QDir().mkpath(QString::fromStdString(work + "docs"));
    InitAppGlobals(home);

    TProjects projects(home);
    if (!projects.AddProject("Demo") || !projects.OpenProject("Demo"))
        return 1;
    TProject* project = projects.Current();

    // The picture's content is built from a pointer and a length of 7 because it holds a zero
    // byte, which would end a plain string literal early.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"src/main.c", "#include \"timer.h\"\n\nint main(void)\n{\n    timer_init();\n    for (;;)\n"
                       "        timer_poll();\n    return 0;\n}\n"},
        {"src/timer.h", "#ifndef TIMER_H\n#define TIMER_H\nvoid timer_init(void);\nvoid timer_poll(void);\n"
                        "#endif\n"},
        {"docs/readme.txt", "Demo board firmware.\n"},
        {"logo.bmp", std::string("BM\x01\x02\x00\x00\xff", 7)},
    };
    // paths keeps the order of files, so ids[0] is main.c, ids[1] timer.h, ids[2] readme.txt and
    // ids[3] logo.bmp.
    std::vector<std::string> paths;
    for (const auto& [name, content] : files) {
        WriteFile(work + name, content);
        paths.push_back(work + name);
    }
    project->AddFiles(paths, "Demo\\");
    std::vector<int32_t> ids;
    for (const std::string& p : paths)
        ids.push_back(project->FindFileByPath(p)->Id);
    project->CheckIn(ids, {"First version of the demo firmware"}, false);

    // Every file but readme.txt is checked out and rewritten, and readme.txt is deleted, so the
    // second check-in shows changes, a deletion and a changed binary file.
    project->CheckOut({ids[0], ids[1], ids[3]});
    WriteFile(paths[0], "#include \"timer.h\"\n#include \"led.h\"\n\nint main(void)\n{\n    timer_init();\n"
                        "    led_init();\n    for (;;) {\n        timer_poll();\n        led_toggle();\n    }\n"
                        "}\n");
    WriteFile(paths[1], "#ifndef TIMER_H\n#define TIMER_H\nvoid timer_init(void);\nvoid timer_poll(void);\n"
                        "unsigned timer_ticks(void);\n#endif\n");
    WriteFile(paths[3], std::string("BM\x01\x03\x00\x00\xfe", 7));
    project->DeleteFile(ids[2]);
    // All four ids are passed again, the deleted one included, with a two-line comment.
    project->CheckIn(ids, {"Blink the LED from the main loop.", "Ticks can be read from outside the timer."},
                     false);
    // Anything other than exactly two check-ins ends the run with 1 before any window opens.
    if (project->HistoryCount() != 2)
        return 1;

    // Index 1 of the two histories is the second check-in, the one with the changes.
    TFmHisView viewer(nullptr, project->Histories(1), project);
    viewer.show();
    auto* list = viewer.findChild<QTreeWidget*>("lvHisView");
    // A selected row gives actViewDiff a file to compare.
    list->topLevelItem(0)->setSelected(true);
    Settle(300);
    bool ok = Save(&viewer, outFolder + "/history-viewer.png");

    // The comparison window is found as a new top-level window not in this list; if several
    // appear, the last one seen is taken.
    const QWidgetList before = QApplication::topLevelWidgets();
    viewer.findChild<QAction*>("actViewDiff")->trigger();
    Settle(300);
    TFmViewDiff* compare = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!before.contains(w))
            if (auto* d = qobject_cast<TFmViewDiff*>(w))
                compare = d;
    if (!compare) {
        std::printf("no comparison window opened\n");
        return 1;
    }
    // A normal state and a fixed size make every picture of the comparison the same size.
    compare->showNormal();
    compare->resize(1000, 600);
    Settle(300);
    // Failing either save makes the run end with 1.
    ok = Save(compare, outFolder + "/history-compare.png") && ok;
    delete compare;
    return ok ? 0 : 1;
}
