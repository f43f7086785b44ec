// The highlighter settings dialog: the ranges and keyword groups of a highlighter as a
// tree, and the colours and font styles of the selected one, changed in place at once.
// The file viewer saves the rules on OK and reloads them on Cancel.
#pragma once

#include <QDialog>

class QCheckBox;
class QColorDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TColorPanel;
class THighlighter;
struct THlAttributes;
struct THlKeywordGroup;
struct THlRange;

class TFmHighLight : public QDialog {
    Q_OBJECT
public:
    // Item kinds in the tree (the images of the nodes).
    enum { KeywordGroupImage = 0, RangeImage = 1 };

    TFmHighLight(QWidget* owner, THighlighter* highlighter);

    // The colour chosen for a panel, as if picked in the colour dialog (tests use it; the
    // panels' clicks go through the dialog to it).
    void ApplyColor(TColorPanel* panel, const QColor& colour);

    QGroupBox* grp1;
    QTreeWidget* tv1;
    QCheckBox* chkCase;
    QLabel* lbl1;
    QLineEdit* edtFrom;
    QLabel* lbl2;
    QLineEdit* edtTo;
    QCheckBox* chkEndLn;
    QListWidget* lst1;
    QGroupBox* grp2;
    QLabel* lbl3;
    TColorPanel* pnlBack;
    QLabel* lbl4;
    TColorPanel* pnlFore;
    QCheckBox* chkBold;
    QCheckBox* chkItalic;
    QCheckBox* chkUnLine;
    QCheckBox* chkStrike;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QColorDialog* dlgColor;

signals:
    // The highlighter's attributes were changed in place.
    void HighlighterChanged();

private:
    void FormShow();
    void AddRange(QTreeWidgetItem* parent, THlRange* range);
    void tv1Change(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void ShowAttributes(const THlAttributes& a);
    THlAttributes* SelectedAttributes() const;
    void pnlBackClick();
    void pnlForeClick();
    void PickColor(TColorPanel* panel);
    void chkBoldClick();
    void StoreAttributes();

    THighlighter* Hl;
    bool Filled = false;
    bool Showing = false; // the check boxes are being set from the model, not clicked
};
