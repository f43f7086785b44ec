// Builds a small project with five check-ins and a label in a temporary program folder, starts
// the main window on it and saves a picture of each history tool as a user reaches it:
//   quarvel-gui-history-tools-shot [output folder]
//     -> tools-history-labels.png   the History List with its Labels column
//        tools-compare.png          two check-ins of one file compared from the History List
//        tools-annotate.png         the annotate window of that file
//        tools-restore-viewer.png   the history viewer with its version commands
//        tools-restore-question.png the question Restore... asks
//        tools-restored.png         the File List after the restore (the file checked out)
// Run it on a display (for example under xvfb-run) to look at the windows as a user sees them.
#include "gui_shot_support.h"

#include "app/AppGlobals.h"
#include "app/TModalRunner.h"
#include "platform/FileHelpers.h"
#include "repository/TLabels.h"
#include "repository/TProject.h"
#include "repository/TProjects.h"
#include "ui/diffview/TFmViewDiff.h"
#include "ui/fileview/TFmFileView.h"
#include "ui/history/TFmHisView.h"
#include "ui/main/TFmMain.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

template <class T>
T* NewWindow(const QWidgetList& before)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && !before.contains(w) && t->isVisible())
            return t;
    return nullptr;
}

// Five check-ins of main.c (and one of util.h); the third check-in labelled "v1.0".
bool BuildRepository(const std::string& home)
{
    const std::string work = home + "work/";
    QDir().mkpath(QString::fromStdString(work));
    TProjects projects(home);
    projects.LoadCatalogue();
    if (!projects.AddProject("Demo") || !projects.OpenProject("Demo"))
        return false;
    TProject* p = projects.Current();
    const std::string mainC = work + "main.c", utilH = work + "util.h";
    WriteFile(mainC, "#include \"util.h\"\n\nint main(void)\n{\n    init();\n    return 0;\n}\n");
    WriteFile(utilH, "void init(void);\n");
    p->AddFiles({mainC, utilH}, "Demo\\");
    const int32_t m = p->FindFileByPath(mainC)->Id, u = p->FindFileByPath(utilH)->Id;
    if (!p->CheckIn({m, u}, {"First version"}, false))
        return false;
    const std::vector<std::pair<std::string, std::string>> steps = {
        {"#include \"util.h\"\n\nint main(void)\n{\n    init();\n    for (;;)\n        poll();\n    return 0;\n}\n",
         "Poll in the main loop"},
        {"#include \"util.h\"\n#include \"led.h\"\n\nint main(void)\n{\n    init();\n    led_init();\n    for (;;)\n"
         "        poll();\n    return 0;\n}\n",
         "Switch the LED on at start"},
        {"#include \"util.h\"\n#include \"led.h\"\n\nint main(void)\n{\n    init();\n    led_init();\n    for (;;) {\n"
         "        poll();\n        led_toggle();\n    }\n}\n",
         "Blink the LED from the main loop"},
        {"/* Demo board firmware */\n#include \"util.h\"\n#include \"led.h\"\n\nint main(void)\n{\n    init();\n"
         "    led_init();\n    for (;;) {\n        poll();\n        led_toggle();\n    }\n}\n",
         "Say what the program is"},
    };
    for (const auto& [text, comment] : steps) {
        if (!p->CheckOut({m}))
            return false;
        WriteFile(mainC, text);
        if (!p->CheckIn({m}, {comment}, false))
            return false;
    }
    if (TLabels::Add(*p, "v1.0", 2) != TLabels::TResult::Done)
        return false;
    projects.SaveCatalogue();
    return true;
}

void SelectRows(QTreeWidget* list, const QStringList& captions)
{
    list->clearSelection();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (captions.contains(list->topLevelItem(i)->text(0)))
            list->topLevelItem(i)->setSelected(true);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QTemporaryDir dir;
    const std::string home = dir.path().toStdString() + "/";
    InitAppGlobals(home);
    if (!BuildRepository(home)) {
        std::printf("could not build the repository\n");
        return 1;
    }
    bool ok = true;
    TFmMain window;
    window.resize(900, 480);
    window.show();
    const QString mainC = QString::fromStdString(home + "work/main.c");

    // The History List, filtered to main.c, two check-ins selected for Compare.
    window.FillHisList({mainC});
    window.SetActivePage(TFmMain::PageHis);
    SelectRows(window.lvHis(), {"1", "4"});
    Settle(400);
    ok = Save(&window, out + "/tools-history-labels.png") && ok;

    QWidgetList before = QApplication::topLevelWidgets();
    window.UpdateActions();
    window.findChild<QAction*>("actHisCompare")->trigger();
    Settle(400);
    if (auto* compare = NewWindow<TFmViewDiff>(before)) {
        compare->showNormal();
        compare->resize(1000, 560);
        Settle(400);
        ok = Save(compare, out + "/tools-compare.png") && ok;
        delete compare;
    } else {
        ok = false;
    }

    // The annotate window from the File List.
    window.SetActivePage(TFmMain::PageFiles);
    SelectRows(window.lvFiles(), {"main.c"});
    window.UpdateActions();
    before = QApplication::topLevelWidgets();
    window.findChild<QAction*>("actFilesAnnotate")->trigger();
    Settle(400);
    if (auto* annotate = NewWindow<TFmFileView>(before)) {
        annotate->showNormal();
        annotate->resize(1000, 420);
        Settle(400);
        ok = Save(annotate, out + "/tools-annotate.png") && ok;
        delete annotate;
    } else {
        ok = false;
    }

    // Restore from the history viewer: check-in 4 (the second) of main.c.
    TProject* project = window.Projects().Current();
    auto* viewer = new TFmHisView(&window, project->Histories(1), project);
    viewer->show();
    viewer->findChild<QTreeWidget*>("lvHisView")->topLevelItem(0)->setSelected(true);
    Settle(300);
    ok = Save(viewer, out + "/tools-restore-viewer.png") && ok;
    // The question is a modal box: its picture is taken while it waits, then Yes answers it.
    QTimer::singleShot(500, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ok = Save(box, out + "/tools-restore-question.png") && ok;
        if (box)
            for (QPushButton* b : box->findChildren<QPushButton*>())
                if (b->text().remove(QLatin1Char('&')) == QLatin1String("Yes"))
                    b->click();
    });
    viewer->findChild<QAction*>("actRestore")->trigger();
    delete viewer;
    window.FlushRefill();
    window.SetActivePage(TFmMain::PageFiles);
    Settle(400);
    ok = Save(&window, out + "/tools-restored.png") && ok;
    return ok ? 0 : 1;
}
