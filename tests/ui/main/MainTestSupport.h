// Set-up shared by the main-window tests: a temporary program folder (settings, catalogue,
// repository) with working files beside it, message boxes and dialogs answered by the
// test, and helpers to build a repository through the model before the window starts.
#pragma once

#include "app/AppGlobals.h"
#include "app/TMessageBox.h"
#include "app/TModalRunner.h"
#include "platform/FileHelpers.h"
#include "repository/TProjects.h"
#include "ui/main/TFmMain.h"
#include "ui/main/TMainActions.h"

#include <QAction>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The windows of a kind that opened since the list was taken.
template <class T>
std::vector<T*> NewWindows(const QWidgetList& before)
{
    std::vector<T*> found;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isWindow() && !before.contains(w))
            found.push_back(t);
    return found;
}

class MainTestBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        QDir().mkpath(QString::fromStdString(Prog()));
        QDir().mkpath(QString::fromStdString(Work()));
        InitAppGlobals(Prog());
        TMessageBox::SetAnswerer([this](const TMessageRequest& r) {
            Boxes.push_back(r);
            return Answer ? Answer(r) : r.DefaultButton;
        });
    }
    void TearDown() override
    {
        Window.reset();
        TMessageBox::SetAnswerer(nullptr);
        TModalRunner::SetHook(nullptr);
        TFmMain::SetVerbRunner(nullptr);
    }

    std::string Prog() const { return Dir.path().toStdString() + "/prog/"; }
    std::string Work() const { return Dir.path().toStdString() + "/work/"; }
    std::string WorkFile(const std::string& name) const { return Work() + name; }
    std::string Ini() const { return Prog() + "Quarvel.ini"; }

    static void WriteFile(const std::string& path, const std::string& bytes)
    {
        platform::SetReadOnly(path, false);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // A repository root over the program folder, for building the catalogue before the window
    // starts. Freed before the window is made, as a previous run would have been.
    TProjects& Repo()
    {
        if (!Root) {
            Root = std::make_unique<TProjects>(Prog());
            Root->LoadCatalogue();
        }
        return *Root;
    }
    TProject* NewProject(const std::string& name)
    {
        EXPECT_TRUE(Repo().AddProject(name));
        EXPECT_TRUE(Repo().OpenProject(name));
        return Repo().Current();
    }
    // Writes working files and adds them to the current project's folder; their identifiers.
    std::vector<int32_t> AddFiles(TProject* p, const std::vector<std::pair<std::string, std::string>>& files,
                                  const std::string& folder)
    {
        std::vector<std::string> paths;
        for (const auto& [name, bytes] : files) {
            WriteFile(WorkFile(name), bytes);
            paths.push_back(WorkFile(name));
        }
        const int32_t first = p->NextFileId;
        p->AddFiles(paths, folder);
        std::vector<int32_t> ids;
        for (size_t i = 0; i < files.size(); ++i)
            ids.push_back(first + static_cast<int32_t>(i));
        return ids;
    }

    TFmMain& Start(const QStringList& args = QStringList())
    {
        Root.reset();
        Window = std::make_unique<TFmMain>(args);
        return *Window;
    }
    void Stop() { Window.reset(); }

    // Rows of a list as texts of one column.
    static QStringList Column(const QTreeWidget* list, int column)
    {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(column);
        return texts;
    }
    static qint64 IconKey(const QTreeWidgetItem* item) { return item->icon(0).cacheKey(); }

    static bool WaitFor(const std::function<bool()>& done, int ms = 5000)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }

    QTemporaryDir Dir;
    std::unique_ptr<TProjects> Root;
    std::unique_ptr<TFmMain> Window;
    std::vector<TMessageRequest> Boxes;
    std::function<int(const TMessageRequest&)> Answer;
};
