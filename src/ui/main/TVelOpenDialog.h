// The open dialog of Add Files: the program's own (non-native) file dialog with an extra strip
// "Quarvel Option:" holding the check box "Hide files already in Quarvel". Ticking it hides
// the files whose full path is in ExcludeList (compared exactly) and disables the box,
// so hiding stays on in every folder opened afterwards; choosing another file type turns
// hiding off and re-enables and unticks the box.
#pragma once

#include <QFileDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class TExcludeFilterModel;

class TVelOpenDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit TVelOpenDialog(QWidget* owner = nullptr);

    // Full paths of the files to hide. Set before the dialog runs.
    void SetExcludeList(const QStringList& paths);
    const QStringList& ExcludeList() const { return FExcludeList; }
    bool Hiding() const { return FHiding; }

    // The file types, in the "description|masks|..." form of the rule-file filter.
    void SetFileTypeFilter(const QString& windowsFilter);

    QCheckBox* HideCheckBox() const { return FChkHide; }
    TExcludeFilterModel* FilterModel() const { return FFilter; }

private:
    void OptionClicked(bool checked);
    void FileTypeChanged();

    QStringList FExcludeList;
    bool FHiding = false;
    QLabel* FLblOption;
    QCheckBox* FChkHide;
    TExcludeFilterModel* FFilter;
};
