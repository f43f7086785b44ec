// A row of the file list for one file of the project. A long list holds tens of thousands of
// them, so a row keeps only what it shows (the working path, the file's number and state
// icon, and its time and size once read from the disk) and answers each cell when it is
// asked, instead of carrying every text, tool tip, icon and key as item data. What is set on
// the row as item data in the usual way is answered for the roles the row does not answer
// itself.
#pragma once

#include "platform/TDateTime.h"

#include <QString>
#include <QTreeWidgetItem>

#include <cstdint>
#include <string>

class TFileRow : public QTreeWidgetItem {
public:
    static constexpr int RowType = QTreeWidgetItem::UserType + 1;

    TFileRow(const std::string& path, int32_t fileId, int icon);

    QVariant data(int column, int role) const override;

    // The row of a list item, or null when the item is another kind of row.
    static TFileRow* Of(QTreeWidgetItem* item);
    const std::string& Path() const { return FPath; }
    bool DetailsFilled() const { return FFilled; }
    // Reads the file's time and size from the disk, once. The list is not told (a notice per
    // row costs a search of the view's rows each): whoever fills rows in a shown list updates
    // its view after.
    void FillDetails();

private:
    std::string FPath; // as the model held it at the fill: the details are read from it
    QString FText;
    qsizetype FNameStart = 0;
    int32_t FId;
    int FIcon;
    bool FFilled = false;
    TDateTime FTime = 0;
    int64_t FSize = 0;
};
