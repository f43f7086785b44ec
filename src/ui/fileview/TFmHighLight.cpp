/*
 * Shows a highlighter's rules as a tree and edits the colours and font styles of its ranges and
 * keyword groups in place. The constructor builds the widgets and calls FormShow, which walks the
 * main range through AddRange and stores in each node its kind and the raw address of its range or
 * group. Choosing a node runs tv1Change, which fills the read-only detail fields and, with Showing
 * set, the style controls. Changing a colour panel or a style box goes through StoreAttributes,
 * which writes every control straight into the selected item, marks the highlighter changed and
 * emits HighlighterChanged, so edits take effect as they are made and nothing here restores them
 * on Cancel.
 */
#include "ui/fileview/TFmHighLight.h"

#include "app/THelpHandler.h"
#include "app/TModalRunner.h"
#include "ui/editor/THighlighter.h"
#include "ui/fileview/TColorPanel.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Node data roles placed after Qt::UserRole: KindRole holds RangeImage or KeywordGroupImage,
// PointerRole the address of the range or group.
enum Role { KindRole = Qt::UserRole + 1, PointerRole };

// Draws the 16x16 icons in code; any image value other than RangeImage gets the keyword-group
// picture.
QIcon NodeIcon(int image)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (image == TFmHighLight::RangeImage) {
        // A range: a bracket pair.
        p.setPen(QPen(QColor(0x1F, 0x4E, 0x9A), 1.6));
        p.drawPolyline(QPolygonF({QPointF(6, 2.5), QPointF(3, 2.5), QPointF(3, 13.5), QPointF(6, 13.5)}));
        p.drawPolyline(QPolygonF({QPointF(10, 2.5), QPointF(13, 2.5), QPointF(13, 13.5), QPointF(10, 13.5)}));
    } else {
        // A keyword group: three lines of words.
        p.setPen(QPen(QColor(0xB0, 0x5A, 0x00), 1.6));
        // The middle line stops at x 10 instead of 13, so the three strokes read as uneven lines
        // of text.
        for (int y : {4, 8, 12})
            p.drawLine(QPointF(3, y), QPointF(y == 8 ? 10 : 13, y));
    }
    return QIcon(pm);
}

QLineEdit* GreyEdit(QWidget* parent, const char* name)
{
    // A read-only edit with a grey base, used for the fields that only display rule data.
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    QPalette pal = e->palette();
    pal.setColor(QPalette::Base, QColor(225, 225, 225)); // 14803425
    e->setPalette(pal);
    return e;
}

} // namespace

TFmHighLight::TFmHighLight(QWidget* owner, THighlighter* highlighter) : QDialog(owner), Hl(highlighter)
{
    setObjectName(QStringLiteral("TFmHighLight"));
    setWindowTitle(QStringLiteral("Set current highlight"));
    setFixedSize(450, 277);
    THelpHandler::SetContext(this, 6);

    grp1 = new QGroupBox(QStringLiteral("Items and details"), this);
    grp1->setObjectName(QStringLiteral("grp1"));
    grp1->setGeometry(8, 4, 434, 178);
    tv1 = new QTreeWidget(grp1);
    tv1->setObjectName(QStringLiteral("tv1"));
    tv1->setGeometry(8, 20, 200, 150);
    tv1->setHeaderHidden(true);
    tv1->setIndentation(19);
    tv1->setRootIsDecorated(false);
    tv1->setSelectionBehavior(QAbstractItemView::SelectRows);
    tv1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    chkCase = new QCheckBox(QStringLiteral("Case Sensitive"), grp1);
    chkCase->setObjectName(QStringLiteral("chkCase"));
    chkCase->setGeometry(216, 20, 210, 20);
    // This box and chkEndLn only display a range's flags; only the Settings group writes back.
    chkCase->setEnabled(false);
    lbl1 = new QLabel(QStringLiteral("From"), grp1);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl1->setGeometry(216, 46, 36, 20);
    edtFrom = GreyEdit(grp1, "edtFrom");
    edtFrom->setGeometry(254, 44, 172, 22);
    lbl2 = new QLabel(QStringLiteral("To"), grp1);
    lbl2->setObjectName(QStringLiteral("lbl2"));
    lbl2->setGeometry(216, 72, 36, 20);
    edtTo = GreyEdit(grp1, "edtTo");
    edtTo->setGeometry(254, 70, 172, 22);
    chkEndLn = new QCheckBox(QStringLiteral("Close on end of line"), grp1);
    chkEndLn->setObjectName(QStringLiteral("chkEndLn"));
    chkEndLn->setGeometry(216, 96, 210, 20);
    chkEndLn->setEnabled(false);
    lst1 = new QListWidget(grp1);
    lst1->setObjectName(QStringLiteral("lst1"));
    lst1->setGeometry(216, 118, 210, 54);
    {
        QPalette pal = lst1->palette();
        pal.setColor(QPalette::Base, QColor(225, 225, 225));
        lst1->setPalette(pal);
    }

    grp2 = new QGroupBox(QStringLiteral("Settings"), this);
    grp2->setObjectName(QStringLiteral("grp2"));
    grp2->setGeometry(8, 186, 320, 84);
    lbl3 = new QLabel(QStringLiteral("Background"), grp2);
    lbl3->setObjectName(QStringLiteral("lbl3"));
    lbl3->setGeometry(10, 22, 76, 20);
    pnlBack = new TColorPanel(true, grp2);
    pnlBack->setObjectName(QStringLiteral("pnlBack"));
    pnlBack->setGeometry(88, 21, 44, 22);
    lbl4 = new QLabel(QStringLiteral("Foreground"), grp2);
    lbl4->setObjectName(QStringLiteral("lbl4"));
    lbl4->setGeometry(10, 52, 76, 20);
    pnlFore = new TColorPanel(false, grp2);
    pnlFore->setObjectName(QStringLiteral("pnlFore"));
    pnlFore->setGeometry(88, 51, 44, 22);
    chkBold = new QCheckBox(QStringLiteral("&Bold"), grp2);
    chkBold->setObjectName(QStringLiteral("chkBold"));
    chkBold->setGeometry(150, 22, 76, 20);
    chkItalic = new QCheckBox(QStringLiteral("&Italic"), grp2);
    chkItalic->setObjectName(QStringLiteral("chkItalic"));
    chkItalic->setGeometry(150, 52, 76, 20);
    chkUnLine = new QCheckBox(QStringLiteral("&Underline"), grp2);
    chkUnLine->setObjectName(QStringLiteral("chkUnLine"));
    chkUnLine->setGeometry(228, 22, 88, 20);
    chkStrike = new QCheckBox(QStringLiteral("&Strikeout"), grp2);
    chkStrike->setObjectName(QStringLiteral("chkStrike"));
    chkStrike->setGeometry(228, 52, 88, 20);

    btnOk = new QPushButton(QStringLiteral("&OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(340, 200, 100, 28);
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(340, 238, 100, 28);

    dlgColor = new QColorDialog(this);
    dlgColor->setObjectName(QStringLiteral("dlgColor"));

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Connected before FormShow runs, so the first setCurrentItem there already fills the detail
    // fields.
    connect(tv1, &QTreeWidget::currentItemChanged, this, &TFmHighLight::tv1Change);
    connect(pnlBack, &TColorPanel::clicked, this, &TFmHighLight::pnlBackClick);
    connect(pnlFore, &TColorPanel::clicked, this, &TFmHighLight::pnlForeClick);
    // All four style boxes share one handler, which stores the whole set of attributes at once.
    for (QCheckBox* c : {chkBold, chkItalic, chkUnLine, chkStrike})
        connect(c, &QCheckBox::toggled, this, &TFmHighLight::chkBoldClick);

    // The tree is filled at once, so the dialog can be driven before it is shown.
    FormShow();
}

void TFmHighLight::AddRange(QTreeWidgetItem* parent, THlRange* range)
{
    // A null parent makes a top-level node; only the main range is added that way.
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tv1);
    node->setText(0, range->Name);
    node->setIcon(0, NodeIcon(RangeImage));
    node->setData(0, KindRole, int(RangeImage));
    // The node keeps the address of the element inside the highlighter's own list, so the
    // highlighter must outlive the dialog and those elements must stay where they are while it is
    // open.
    node->setData(0, PointerRole, QVariant::fromValue(reinterpret_cast<quintptr>(range)));
    for (THlKeywordGroup& group : range->KeywordGroups) {
        auto* g = new QTreeWidgetItem(node);
        g->setText(0, group.Name);
        g->setIcon(0, NodeIcon(KeywordGroupImage));
        g->setData(0, KindRole, int(KeywordGroupImage));
        g->setData(0, PointerRole, QVariant::fromValue(reinterpret_cast<quintptr>(&group)));
    }
    // Sub-ranges come after their parent's keyword groups, and recursion repeats the rule nesting
    // to any depth.
    for (THlRange& sub : range->Ranges)
        AddRange(node, &sub);
}

void TFmHighLight::FormShow()
{
    // The tree is built only once; with no highlighter it stays empty and every later selection
    // finds nothing to edit.
    if (Filled || !Hl)
        return;
    Filled = true;
    tv1->clear();
    AddRange(nullptr, &Hl->MainRange);
    QTreeWidgetItem* top = tv1->topLevelItem(0);
    // The top node shows the language name in place of the main range's own name.
    top->setText(0, Hl->LanguageName());
    // The main range is not edited here: its node cannot be selected.
    top->setFlags(top->flags() & ~Qt::ItemIsSelectable);
    tv1->expandAll();
    // Selecting the first child fires currentItemChanged and fills the fields; with no children
    // tv1Change is called directly to clear them.
    if (top->childCount() > 0)
        tv1->setCurrentItem(top->child(0));
    else
        tv1Change(nullptr, nullptr);
}

void TFmHighLight::tv1Change(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    // The top node has no parent; putting the selection back with signals blocked keeps tv1Change
    // from running again, so clicking it after a group leaves that group selected and its fields
    // unchanged.
    if (current && !current->parent()) {
        // The top node is refused; the previous selection stays.
        const QSignalBlocker block(tv1);
        tv1->setCurrentItem(previous);
        return;
    }
    // ShowAttributes sets the style boxes, and each toggled signal reaches chkBoldClick; without
    // this flag, loading a group with Bold on would store Bold while Italic still showed the
    // previous item's value.
    Showing = true;
    edtFrom->clear();
    edtTo->clear();
    chkEndLn->setChecked(false);
    chkCase->setChecked(false);
    lst1->clear();
    if (current) {
        const auto pointer = current->data(0, PointerRole).value<quintptr>();
        // The stored address is cast back to a range or a keyword group according to KindRole.
        if (current->data(0, KindRole).toInt() == RangeImage) {
            const auto* range = reinterpret_cast<const THlRange*>(pointer);
            edtFrom->setText(range->OpenSymbol);
            edtTo->setText(range->CloseSymbol);
            chkEndLn->setChecked(range->CloseOnEol);
            chkCase->setChecked(range->CaseSensitive);
            ShowAttributes(range->Def);
        } else {
            const auto* group = reinterpret_cast<const THlKeywordGroup*>(pointer);
            ShowAttributes(group->Attri);
            lst1->addItems(group->Words);
        }
    }
    Showing = false;
}

void TFmHighLight::ShowAttributes(const THlAttributes& a)
{
    pnlBack->SetValue(a.Back);
    pnlFore->SetValue(a.Fore);
    chkBold->setChecked(a.Bold);
    chkItalic->setChecked(a.Italic);
    chkUnLine->setChecked(a.Underline);
    chkStrike->setChecked(a.StrikeOut);
}

THlAttributes* TFmHighLight::SelectedAttributes() const
{
    QTreeWidgetItem* item = tv1->currentItem();
    // No selection or the top node gives null, so StoreAttributes then changes nothing.
    if (!item || !item->parent())
        return nullptr;
    const auto pointer = item->data(0, PointerRole).value<quintptr>();
    if (item->data(0, KindRole).toInt() == RangeImage)
        return &reinterpret_cast<THlRange*>(pointer)->Def;
    return &reinterpret_cast<THlKeywordGroup*>(pointer)->Attri;
}

void TFmHighLight::pnlBackClick()
{
    PickColor(pnlBack);
}

void TFmHighLight::pnlForeClick()
{
    PickColor(pnlFore);
}

void TFmHighLight::PickColor(TColorPanel* panel)
{
    // The colour dialog opens on the colour the panel currently shows.
    dlgColor->setCurrentColor(panel->ShownColor());
    if (TModalRunner::Exec(*dlgColor) == QDialog::Accepted)
        ApplyColor(panel, dlgColor->selectedColor().isValid() ? dlgColor->selectedColor() : dlgColor->currentColor());
}

void TFmHighLight::ApplyColor(TColorPanel* panel, const QColor& colour)
{
    panel->SetValue(FromQColor(colour));
    // Stores all attributes, not just this colour, because StoreAttributes reads every control.
    StoreAttributes();
}

void TFmHighLight::chkBoldClick()
{
    // Toggles caused by tv1Change loading an item are ignored; only user changes are stored.
    if (!Showing)
        StoreAttributes();
}

void TFmHighLight::StoreAttributes()
{
    THlAttributes* a = SelectedAttributes();
    if (!a)
        return;
    // Both colours and all four styles are written together from the controls into the selected
    // range's Def or group's Attri.
    a->Fore = pnlFore->Value();
    a->Back = pnlBack->Value();
    a->Bold = chkBold->isChecked();
    a->Italic = chkItalic->isChecked();
    a->Underline = chkUnLine->isChecked();
    a->StrikeOut = chkStrike->isChecked();
    // The highlighter is marked changed and listeners are told after every single edit, not only
    // when the dialog closes.
    Hl->MarkChanged();
    emit HighlighterChanged();
}
