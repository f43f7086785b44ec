// The main window's refills on a large project: a project of N files (default 5000) in its
// top folder, every file checked in and one in ten checked out, shown in the main window
// (offscreen unless a platform is chosen). Times, in milliseconds:
//   appear-first    the window made and shown, its project opened again (every file checked
//                   for changes made outside the program) and the lists in view painted, the
//                   first time after the files were checked in
//   appear-again    the same once more (as at the next start of the program)
//   open-again      the repository's share of appear-again: the catalogue read and the current
//                   project opened again, without a window (median of 3)
//   all-rows-filled from the start of appear-again until every row of the file list has its
//                   time and size (a long list fills them while the program is idle) and the
//                   check-in list, on a page out of view, is filled
//   fill-all        every list filled afresh (as after opening the project)
//   outside-change  another root adds a file; the window reads the repository again and
//                   refills the lists the change concerns (file, check-in and project lists)
//   all-selected    the same with every row of the file list selected and the list scrolled
//                   to the middle (selection and view kept across the refill)
//   idle-check      the check the window makes on activation when nothing changed (per call)
//   quarvel-gui-main-refill-bench [files]
#include "app/AppGlobals.h"
#include "platform/FileHelpers.h"
#include "repository/TProject.h"
#include "repository/TProjects.h"
#include "ui/main/TFmMain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <functional>
#include <string>
#include <vector>

namespace {

double Milliseconds(const std::function<void()>& work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

bool BuildRepository(const std::string& home, int count)
{
    const std::string work = home + "work/";
    QDir().mkpath(QString::fromStdString(work));
    TProjects projects(home);
    projects.LoadCatalogue();
    if (!projects.AddProject("Big") || !projects.OpenProject("Big"))
        return false;
    TProject* project = projects.Current();
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        const std::string path = work + "file" + std::to_string(i) + ".c";
        std::ofstream(path, std::ios::binary) << "int f" << i << ";\n";
        paths.push_back(path);
    }
    project->AddFiles(paths, "Big\\");
    std::vector<int32_t> ids, out;
    for (int32_t i = 0; i < project->FileCount(); ++i) {
        ids.push_back(project->Files(i)->Id);
        if (i % 10 == 0)
            out.push_back(project->Files(i)->Id);
    }
    return project->CheckIn(ids, {"all"}, false) && project->CheckOut(out);
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 5000;
    QTemporaryDir dir;
    const std::string home = dir.path().toStdString() + "/";
    InitAppGlobals(home);
    if (!BuildRepository(home, count)) {
        std::printf("could not build the repository\n");
        return 1;
    }

    const auto appear = [] {
        auto shown = std::make_unique<TFmMain>();
        shown->resize(760, 420);
        shown->show();
        QApplication::processEvents();
        shown->repaint();
        return shown;
    };
    for (const char* name : {"appear-first", "appear-again"}) {
        std::unique_ptr<TFmMain> shown;
        QElapsedTimer clock;
        clock.start();
        std::printf("%-15s %8.1f ms\n", name, Milliseconds([&] { shown = appear(); }));
        QTreeWidget* list = shown->lvFiles();
        const int last = list->topLevelItemCount() - 1;
        while (last >= 0 && list->topLevelItem(last)->text(3).isEmpty())
            QApplication::processEvents();
        shown->lvCheckIn(); // filled when read, if the program has not waited for input yet
        if (std::string(name) == "appear-again")
            std::printf("all-rows-filled %8.1f ms\n", static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }

    {
        std::vector<double> opens;
        for (int i = 0; i < 3; ++i)
            opens.push_back(Milliseconds([&] {
                TProjects again(home);
                again.LoadCatalogue();
                if (TProject* current = again.Current())
                    again.OpenProject(current->Name);
            }));
        std::sort(opens.begin(), opens.end());
        std::printf("open-again      %8.1f ms\n", opens[1]);
    }

    TFmMain window;
    window.resize(760, 420);
    window.show();
    QApplication::processEvents();
    QTreeWidget* files = window.lvFiles();
    std::printf("%d files, %d rows in the file list, %d in the check-in list\n", count,
                files->topLevelItemCount(), window.lvCheckIn()->topLevelItemCount());

    std::printf("fill-all        %8.1f ms\n", Milliseconds([&] { window.FillAll(); }));

    TProjects other(home);
    other.LoadCatalogue();
    int added = 0;
    const auto outsideChange = [&] {
        const std::string path = home + "work/added" + std::to_string(added++) + ".c";
        std::ofstream(path, std::ios::binary) << "x\n";
        other.Projects(0)->AddFiles({path}, "Big\\");
        return Milliseconds([&] {
            window.RefreshFromDisk();
            window.FlushRefill();
        });
    };
    std::printf("outside-change  %8.1f ms\n", outsideChange());

    files->selectAll();
    files->scrollToItem(files->topLevelItem(files->topLevelItemCount() / 2), QAbstractItemView::PositionAtTop);
    const double selected = outsideChange();
    std::printf("all-selected    %8.1f ms (%d rows selected after)\n", selected,
                static_cast<int>(files->selectedItems().size()));

    constexpr int Checks = 1000;
    const double idle = Milliseconds([&] {
        for (int i = 0; i < Checks; ++i)
            window.RefreshFromDisk();
    });
    std::printf("idle-check      %8.3f ms per call\n", idle / Checks);
    return 0;
}
