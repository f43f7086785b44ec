// Set-up of the tests of the project, folder, file, check-out and check-in commands: the
// dialogs are answered in order by a queue of answers, and the stored catalogue can be read
// back from disk by a second repository root.
#pragma once

#include "MainTestSupport.h"

#include "app/AppTitle.h"

#include <QDialog>

#include <deque>

class WorkflowTestBase : public MainTestBase {
protected:
    using TDialogAnswer = std::function<int(QDialog&)>;

    void SetUp() override
    {
        MainTestBase::SetUp();
        SetApplicationTitle("Quarvel");
        TModalRunner::SetHook([this](QDialog& d) {
            DialogTitles << d.windowTitle();
            if (DialogAnswers.empty()) {
                ADD_FAILURE() << "unexpected dialog " << d.windowTitle().toStdString();
                return int(QDialog::Rejected);
            }
            TDialogAnswer answer = std::move(DialogAnswers.front());
            DialogAnswers.pop_front();
            return answer(d);
        });
    }

    // Runs an action the way a click does: after the enabling has been brought up to date,
    // and only when it is enabled.
    static bool Run(TFmMain& w, QAction* action)
    {
        w.UpdateActions();
        if (!action->isEnabled())
            return false;
        action->trigger();
        QApplication::processEvents();
        return true;
    }

    // The node of a folder path ("Demo\src\"), or null.
    static QTreeWidgetItem* Node(TFmMain& w, const QString& path)
    {
        QTreeWidget* tree = w.tvFiles();
        QList<QTreeWidgetItem*> open;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            open << tree->topLevelItem(i);
        while (!open.isEmpty()) {
            QTreeWidgetItem* n = open.takeFirst();
            if (w.GetNodePath(n) == path)
                return n;
            for (int c = 0; c < n->childCount(); ++c)
                open << n->child(c);
        }
        return nullptr;
    }
    static void SelectNode(TFmMain& w, const QString& path)
    {
        QTreeWidgetItem* n = Node(w, path);
        ASSERT_NE(n, nullptr) << path.toStdString();
        w.tvFiles()->setCurrentItem(n);
    }
    // Selects exactly the rows with these captions (column 0).
    static void SelectRows(QTreeWidget* list, const QStringList& captions)
    {
        list->clearSelection();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (captions.contains(list->topLevelItem(i)->text(0)))
                list->topLevelItem(i)->setSelected(true);
    }

    // The catalogue as stored on disk.
    std::unique_ptr<TProjects> Stored() const
    {
        auto root = std::make_unique<TProjects>(Prog());
        root->LoadCatalogue();
        return root;
    }
    // Folder path of every file of a stored project, as "name=folder", in file order.
    QStringList StoredFolders(const std::string& project) const
    {
        QStringList out;
        auto root = Stored();
        const int i = root->IndexOf(project);
        if (i < 0)
            return out;
        const TProject* p = root->Projects(i);
        for (int f = 0; f < p->FileCount(); ++f)
            out << QString::fromStdString(platform::ExtractFileName(p->Files(f)->FileName) + "=" + p->Files(f)->Folder);
        return out;
    }
    std::vector<std::string> StoredTree(const std::string& project) const
    {
        auto root = Stored();
        const int i = root->IndexOf(project);
        return i < 0 ? std::vector<std::string>() : root->Projects(i)->Folders;
    }

    // Box texts seen so far, and forgetting them.
    QStringList BoxTexts() const
    {
        QStringList texts;
        for (const TMessageRequest& r : Boxes)
            texts << r.Text;
        return texts;
    }

    std::deque<TDialogAnswer> DialogAnswers;
    QStringList DialogTitles;
};
