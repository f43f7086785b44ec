#include "ui/main/TFolderTree.h"

#include "ui/main/TStateImageList.h"

#include <QTreeWidget>

QTreeWidgetItem* TFolderTree::Load(QTreeWidget* tree, const std::vector<std::string>& lines)
{
    tree->clear();
    std::vector<QTreeWidgetItem*> parents; // parents[level] = the last node at that level
    QTreeWidgetItem* top = nullptr;
    for (const std::string& line : lines) {
        size_t level = 0;
        while (level < line.size() && line[level] == '\t')
            ++level;
        const QString text = QString::fromStdString(line.substr(level));
        if (level > parents.size())
            level = parents.size();
        QTreeWidgetItem* node = nullptr;
        if (level == 0) {
            node = new QTreeWidgetItem(tree, QStringList(text));
            if (!top)
                top = node;
        } else {
            node = new QTreeWidgetItem(parents[level - 1], QStringList(text));
        }
        node->setIcon(0, TStateImageList::NodeIcon(node == top));
        parents.resize(level);
        parents.push_back(node);
    }
    return top;
}

QString TFolderTree::NodePath(const QTreeWidgetItem* node)
{
    QString path;
    for (; node; node = node->parent())
        path = node->text(0) + QLatin1Char('\\') + path;
    return path;
}
