// Builds a small project in a temporary program folder (two check-ins, one file checked out
// and changed), starts the main window on it, opens from its lists the history viewer on the
// newest check-in and the comparison of the changed file with its stored copy, and saves a
// picture of each window:
//   quarvel-gui-main-view-shot [output folder]
//     -> main-history-list.png, main-history-viewer.png, main-check-in-list.png, main-compare.png
// Run it on a display (for example under xvfb-run) to look at the windows as a user sees them.
#include "gui_shot_support.h"

#include "app/AppGlobals.h"
#include "app/TModalRunner.h"
#include "platform/FileHelpers.h"
#include "repository/TProject.h"
#include "repository/TProjects.h"
#include "ui/diffview/TFmViewDiff.h"
#include "ui/history/TFmHisView.h"
#include "ui/main/TFmMain.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

void PressEnter(QWidget* w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

bool BuildRepository(const std::string& home)
{
    const std::string work = home + "work/";
    QDir().mkpath(QString::fromStdString(work + "src"));
    TProjects projects(home);
    projects.LoadCatalogue();
    if (!projects.AddProject("Demo") || !projects.OpenProject("Demo"))
        return false;
    TProject* project = projects.Current();
    project->Folders = {"Demo", "\tsrc"};
    const std::vector<std::pair<std::string, std::string>> files = {
        {"src/main.c", "#include \"timer.h\"\n\nint main(void)\n{\n    timer_init();\n    for (;;)\n"
                       "        timer_poll();\n    return 0;\n}\n"},
        {"src/timer.h", "#ifndef TIMER_H\n#define TIMER_H\nvoid timer_init(void);\nvoid timer_poll(void);\n"
                        "#endif\n"},
        {"readme.txt", "Demo board firmware.\n"},
    };
    std::vector<std::string> paths;
    for (const auto& [name, content] : files) {
        WriteFile(work + name, content);
        paths.push_back(work + name);
    }
    project->AddFiles({paths[0], paths[1]}, "Demo\\src\\");
    project->AddFiles({paths[2]}, "Demo\\");
    std::vector<int32_t> ids;
    for (const std::string& p : paths)
        ids.push_back(project->FindFileByPath(p)->Id);
    if (!project->CheckIn(ids, {"First version of the demo firmware"}, false))
        return false;
    project->CheckOut({ids[1]});
    WriteFile(paths[1], "#ifndef TIMER_H\n#define TIMER_H\nvoid timer_init(void);\nvoid timer_poll(void);\n"
                        "unsigned timer_ticks(void);\n#endif\n");
    if (!project->CheckIn({ids[1]}, {"Ticks can be read from outside the timer."}, false))
        return false;
    // Pending: main.c checked out and changed.
    project->CheckOut({ids[0]});
    WriteFile(paths[0], "#include \"timer.h\"\n#include \"led.h\"\n\nint main(void)\n{\n    timer_init();\n"
                        "    led_init();\n    for (;;) {\n        timer_poll();\n        led_toggle();\n    }\n"
                        "}\n");
    projects.SaveCatalogue();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString outFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QTemporaryDir dir;
    const std::string home = dir.path().toStdString() + "/";
    InitAppGlobals(home);
    if (!BuildRepository(home)) {
        std::printf("could not build the repository\n");
        return 1;
    }

    TFmMain window;
    window.show();
    window.resize(760, 420);
    bool ok = true;

    // The history viewer, opened by Enter on the newest check-in of the history list.
    window.SetActivePage(TFmMain::PageHis);
    window.lvHis()->setCurrentItem(window.lvHis()->topLevelItem(0));
    Settle(300);
    ok = Save(&window, outFolder + "/main-history-list.png") && ok;
    bool shown = false;
    TModalRunner::SetHook([&](QDialog& d) {
        shown = qobject_cast<TFmHisView*>(&d) != nullptr;
        d.show();
        Settle(300);
        ok = Save(&d, outFolder + "/main-history-viewer.png") && ok;
        d.hide();
        return int(QDialog::Rejected);
    });
    PressEnter(window.lvHis());
    TModalRunner::SetHook(nullptr);
    if (!shown) {
        std::printf("no history viewer opened\n");
        return 1;
    }

    // The comparison, opened by Enter on the changed file of the check-in list.
    window.SetActivePage(TFmMain::PageCheckIn);
    window.lvCheckIn()->setCurrentItem(window.lvCheckIn()->topLevelItem(0));
    Settle(300);
    ok = Save(&window, outFolder + "/main-check-in-list.png") && ok;
    const QWidgetList before = QApplication::topLevelWidgets();
    PressEnter(window.lvCheckIn());
    TFmViewDiff* compare = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!before.contains(w))
            if (auto* d = qobject_cast<TFmViewDiff*>(w))
                compare = d;
    if (!compare) {
        std::printf("no comparison window opened\n");
        return 1;
    }
    compare->showNormal();
    compare->resize(1000, 600);
    Settle(300);
    ok = Save(compare, outFolder + "/main-compare.png") && ok;
    return ok ? 0 : 1;
}
