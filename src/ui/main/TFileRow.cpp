/*
 * Provides a file row of the file list as a QTreeWidgetItem that derives its cells from its path,
 * file id and icon index instead of stored texts. Its type is RowType, and Of uses this to
 * recognise such rows. Time and size appear only after FillDetails has read them from disk. Extra
 * roles give the list keeper a key, the sorter raw values, and the window the file id.
 */
#include "ui/main/TFileRow.h"

#include "platform/FileHelpers.h"
#include "ui/main/TFmMain.h"
#include "ui/main/TListKeeper.h"
#include "ui/main/TListSorter.h"
#include "ui/main/TListTexts.h"
#include "ui/main/TStateImageList.h"

#include <algorithm>

namespace {

constexpr int NameColumn = 0, PathColumn = 1, TimeColumn = 2, SizeColumn = 3;

} // namespace

TFileRow::TFileRow(const std::string& path, int32_t fileId, int icon)
    : QTreeWidgetItem(RowType), FPath(path), FText(QString::fromStdString(path)), FId(fileId), FIcon(icon)
{
    // The name follows the last separator, as in platform::ExtractFileName.
    FNameStart = std::max(FText.lastIndexOf(QLatin1Char('/')), FText.lastIndexOf(QLatin1Char('\\'))) + 1;
}

TFileRow* TFileRow::Of(QTreeWidgetItem* item)
{
    // Checking the type first makes the static_cast sound, and any other item gives null.
    return item && item->type() == RowType ? static_cast<TFileRow*>(item) : nullptr;
}

QVariant TFileRow::data(int column, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (column == NameColumn)
            return FText.mid(FNameStart);
        if (column == PathColumn)
            return FText;
        // Until FillDetails has run, the time and size columns fall through to the base item's
        // data.
        if (FFilled && column == TimeColumn)
            return TListTexts::DateText(FTime);
        if (FFilled && column == SizeColumn)
            return TListTexts::SizeText(FSize);
        break;
    case Qt::ToolTipRole:
        // A long path loses its middle in the list: the tool tip shows it whole.
        if (column == NameColumn || column == PathColumn)
            return FText;
        break;
    case Qt::TextAlignmentRole:
        if (column == SizeColumn)
            return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
        break;
    case Qt::DecorationRole:
        if (column == NameColumn)
            return TStateImageList::Icon(FIcon);
        break;
    case TListKeeper::KeyRole:
        // Example: file id 42 gives the key "f42".
        if (column == NameColumn)
            return QLatin1Char('f') + QString::number(FId);
        break;
    case TListSorter::SortRole:
        if (FFilled && column == TimeColumn)
            return FTime;
        // Giving the size as a number makes it sort by value, not as text.
        if (FFilled && column == SizeColumn)
            return static_cast<double>(FSize);
        break;
    case TFmMain::PayloadRole:
        if (column == NameColumn)
            return FId;
        break;
    default:
        break;
    }
    return QTreeWidgetItem::data(column, role);
}

void TFileRow::FillDetails()
{
    // Details are read from disk only once, and later calls keep the first values.
    if (FFilled)
        return;
    int32_t size = 0;
    platform::FileTimeAndSizeOf(FPath, FTime, size);
    FSize = size;
    FFilled = true;
}
