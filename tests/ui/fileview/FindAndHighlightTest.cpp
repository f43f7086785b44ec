// The find dialog and the search of the viewer; the highlighter settings dialog with OK,
// Cancel and the tree rules.
#include "FileViewTestSupport.h"

#include "ui/editor/THighlighter.h"
#include "ui/editor/TTextEditor.h"
#include "ui/fileview/TColorPanel.h"
#include "ui/fileview/TFmFileView.h"
#include "ui/fileview/TFmFind.h"
#include "ui/fileview/TFmHighLight.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Builds a file viewer over given bytes, with highlighting rules from the fixture's rule folder.
class Viewer : public FileViewTest {
protected:
    TFmFileView* Make(const QString& name, const QByteArray& text)
    {
        View = new TFmFileView(name, true);
        QString error;
        // Create loads the rules from the folder; on failure the error text is printed with the
        // test failure.
        EXPECT_TRUE(View->Create(RuleFolder(), &error)) << error.toStdString();
        View->LoadFromBytes(text);
        return View;
    }
    // The viewer goes before the base clears the hooks it may still use.
    void TearDown() override
    {
        delete View.data();
        FileViewTest::TearDown();
    }
    // A QPointer turns null if the viewer is deleted elsewhere, so TearDown then deletes nothing.
    QPointer<TFmFileView> View;
};

TEST_F(Viewer, FindDialogWalksTheMatches)
{
    TFmFileView* v = Make("notes.txt", "Alpha beta\nalpha ALPHA\n");
    v->actFind->trigger();
    TFmFind* find = v->FindDialog();
    ASSERT_NE(find, nullptr);
    EXPECT_TRUE(find->isVisible());
    EXPECT_FALSE(find->isModal());
    // With no text the Find button stays disabled; typing enables it.
    EXPECT_FALSE(find->btnFind->isEnabled());
    find->edtFind->setText("alpha");
    EXPECT_TRUE(find->btnFind->isEnabled());

    // Without "Match case": three matches, then the message, again and again.
    using TPos = TTextEditor::TPos;
    struct Step {
        TPos selectionStart; // line -1: not found
    } walk[] = {{{0, 0}}, {{1, 0}}, {{1, 6}}, {{-1, 0}}, {{-1, 0}}};
    for (const Step& s : walk) {
        Messages.clear();
        find->btnFind->click();
        if (s.selectionStart.Line >= 0) {
            EXPECT_TRUE(Messages.isEmpty());
            EXPECT_EQ(v->sysedt->Anchor(), s.selectionStart);
        } else {
            EXPECT_EQ(Messages, QStringList({"Can't find [alpha]."}));
            EXPECT_EQ(v->sysedt->Caret(), (TPos{1, 11})); // after the last match
        }
    }
    // With "Match case" only the lower-case one.
    v->sysedt->MoveToStart();
    find->chkCase->setChecked(true);
    Messages.clear();
    find->btnFind->click();
    // With case matched, "Alpha" at (0,0) and "ALPHA" at (1,6) are passed over.
    EXPECT_EQ(v->sysedt->Anchor(), (TPos{1, 0}));
    find->btnFind->click();
    EXPECT_EQ(Messages, QStringList({"Can't find [alpha]."}));

    // Cancel hides it; the next Find shows the same dialog with its text and options.
    find->btnCancel->click();
    EXPECT_FALSE(find->isVisible());
    v->actFind->trigger();
    // The same pointer: the dialog is kept and shown again, not made anew.
    EXPECT_EQ(v->FindDialog(), find);
    EXPECT_TRUE(find->isVisible());
    EXPECT_EQ(find->edtFind->text(), "alpha");
    EXPECT_TRUE(find->chkCase->isChecked());
}

TEST_F(Viewer, FindNextAndPreviousOnF3AndShiftF3)
{
    using TPos = TTextEditor::TPos;
    TFmFileView* v = Make("notes.txt", "one two\ntwo one two\n");
    EXPECT_EQ(v->actFindNext->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(v->actFindPrevious->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F3));
    // Nothing to look for yet: the find dialog asks.
    v->actFindNext->trigger();
    ASSERT_NE(v->FindDialog(), nullptr);
    EXPECT_TRUE(v->FindDialog()->isVisible());
    v->FindDialog()->edtFind->setText("two");
    v->FindDialog()->chkFull->setChecked(true);
    struct Step {
        QAction* action;
        TPos match; // line -1: not found
    } steps[] = {
        {v->actFindNext, {0, 4}}, {v->actFindNext, {1, 0}}, {v->actFindNext, {1, 8}},
        {v->actFindNext, {-1, 0}}, {v->actFindPrevious, {1, 8}}, {v->actFindPrevious, {1, 0}},
        {v->actFindPrevious, {0, 4}}, {v->actFindPrevious, {-1, 0}},
    };
    for (const Step& s : steps) {
        Messages.clear();
        s.action->trigger();
        if (s.match.Line >= 0) {
            EXPECT_TRUE(Messages.isEmpty());
            // The selection may run either way, so its start is the lesser of caret and anchor.
            EXPECT_EQ(std::min(v->sysedt->Caret(), v->sysedt->Anchor()), s.match);
            EXPECT_EQ(v->sysedt->SelectedText(), "two");
        } else
            EXPECT_EQ(Messages, QStringList({"Can't find [two]."}));
    }
}

TEST_F(Viewer, FindWithoutHandlerDoesNothing)
{
    // A find dialog made on its own has no search handler attached.
    TFmFind find;
    find.edtFind->setText("x");
    find.btnFind->click(); // no handler set: nothing happens
    EXPECT_TRUE(Messages.isEmpty());
}

// The tree of the settings dialog as text: one line per node, indented by level.
QStringList Tree(QTreeWidget* tree)
{
    QStringList lines;
    // Held in a std::function so the lambda can call itself; each level adds two spaces before the
    // node text.
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int level) {
        lines << QString(level * 2, ' ') + item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), level + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    return lines;
}

// Returns the first node anywhere in the tree whose text equals text exactly, or null when there
// is none.
QTreeWidgetItem* Node(QTreeWidget* tree, const QString& text)
{
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

TEST_F(Viewer, SettingsDialogShowsTheRuleTree)
{
    TFmFileView* v = Make("x.pas", "x\n");
    TFmHighLight dialog(v, v->sysedt->Highlighter());
    // The Pascal rule file yields one top node with nine child nodes.
    EXPECT_EQ(Tree(dialog.tv1), QStringList({"Pascal", "  Keywords", "  Types", "  Directive", "  Comment",
                                             "  Parenthesis comment", "  Line comment", "  String",
                                             "  Character code", "  Hexadecimal"}));
    // The second node is selected at first; the top node cannot be.
    EXPECT_EQ(dialog.tv1->currentItem()->text(0), "Keywords");
    EXPECT_TRUE(dialog.chkBold->isChecked());
    EXPECT_TRUE(dialog.lst1->count() > 10);
    // The Keywords list starts with "and".
    EXPECT_EQ(dialog.lst1->item(0)->text(), "and");
    // Selecting the top node is refused: Keywords stays current.
    dialog.tv1->setCurrentItem(dialog.tv1->topLevelItem(0));
    EXPECT_EQ(dialog.tv1->currentItem()->text(0), "Keywords");

    dialog.tv1->setCurrentItem(Node(dialog.tv1, "Line comment"));
    EXPECT_EQ(dialog.edtFrom->text(), "//");
    EXPECT_EQ(dialog.edtTo->text(), "");
    EXPECT_TRUE(dialog.chkEndLn->isChecked());
    EXPECT_FALSE(dialog.chkCase->isChecked());
    EXPECT_EQ(dialog.lst1->count(), 0);
    EXPECT_TRUE(dialog.chkItalic->isChecked());
    // Colours are 0xBBGGRR values; 0x008000 is green in either order.
    EXPECT_EQ(dialog.pnlFore->Value(), 0x008000);
    EXPECT_EQ(dialog.pnlBack->Value(), NoColor);
    // For a line comment the end-of-line box cannot be changed and the start text cannot be
    // edited.
    EXPECT_FALSE(dialog.chkEndLn->isEnabled());
    EXPECT_TRUE(dialog.edtFrom->isReadOnly());
}

TEST_F(Viewer, StyleBoxesAddToTheStyleAndApplyAtOnce)
{
    TFmFileView* v = Make("main.c", "int x;\n");
    THighlighter* hl = v->sysedt->Highlighter();
    // Index 1 is the Types group of the C rules, as the check of the Types node below shows.
    THlKeywordGroup& types = hl->MainRange.KeywordGroups[1];
    // Sets a style the dialog must show as it is: underline on, bold off.
    types.Attri.Underline = true;
    types.Attri.Bold = false;
    TFmHighLight dialog(v, hl);
    dialog.tv1->setCurrentItem(Node(dialog.tv1, "Types"));
    EXPECT_TRUE(dialog.chkUnLine->isChecked());
    EXPECT_FALSE(dialog.chkBold->isChecked());
    const auto before = hl->Revision();
    // Checking Bold adds to the style instead of replacing it, and the changed revision shows the
    // highlighter took the change at once.
    dialog.chkBold->click();
    EXPECT_TRUE(types.Attri.Bold);
    EXPECT_TRUE(types.Attri.Underline);
    EXPECT_NE(hl->Revision(), before);
    dialog.ApplyColor(dialog.pnlBack, QColor(0x11, 0x22, 0x33));
    // ApplyColor stores red 0x11, green 0x22, blue 0x33 as 0x332211.
    EXPECT_EQ(types.Attri.Back, 0x332211);
    EXPECT_EQ(types.Attri.Fore, 0x808000); // unchanged
}

TEST_F(Viewer, CancelReloadsTheRulesAndOkSavesThem)
{
    const QString rulePath = RuleFolder() + "C.hgl";
    const QByteArray original = Read(rulePath);
    TFmFileView* v = Make("main.c", "int x;\n");
    v->sysedt->resize(400, 200);
    THighlighter* hl = v->sysedt->Highlighter();
    ASSERT_NE(hl, nullptr);
    // Shared dialog answer: selects Types, sets its foreground to red and checks that the editor's
    // highlighter has it before the dialog closes.
    auto change = [&](QDialog& d) {
        auto* dialog = qobject_cast<TFmHighLight*>(&d);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->tv1->setCurrentItem(Node(dialog->tv1, "Types"));
        dialog->ApplyColor(dialog->pnlFore, QColor(Qt::red));
        // The editor's highlighter has the new colour at once.
        EXPECT_EQ(hl->MainRange.KeywordGroups[1].Attri.Fore, 0x0000FF);
        return int(QDialog::Rejected);
    };
    Dialog = change;
    v->actSetHighLight->trigger();
    // Rejected: the old colour is back in the same highlighter object, and the rule file on disk
    // is untouched.
    EXPECT_EQ(hl->MainRange.KeywordGroups[1].Attri.Fore, 0x808000);
    EXPECT_EQ(v->sysedt->Highlighter(), hl);
    EXPECT_EQ(Read(rulePath), original);

    // The same change, now accepted: it stays in memory and is written to C.hgl.
    Dialog = [&](QDialog& d) {
        change(d);
        return int(QDialog::Accepted);
    };
    v->actSetHighLight->trigger();
    EXPECT_EQ(hl->MainRange.KeywordGroups[1].Attri.Fore, 0x0000FF);
    THighlighter saved;
    ASSERT_TRUE(saved.LoadFromFile(rulePath));
    EXPECT_EQ(saved.MainRange.KeywordGroups[1].Attri.Fore, 0x0000FF);
    // Saving succeeded, so no message was shown.
    EXPECT_TRUE(Messages.isEmpty());

    // With "&None" the command does nothing.
    v->mniNone->trigger();
    bool shown = false;
    Dialog = [&](QDialog&) {
        shown = true;
        return int(QDialog::Rejected);
    };
    v->actSetHighLight->trigger();
    EXPECT_FALSE(shown);
}

TEST_F(Viewer, RuleFileThatCannotBeSavedIsReported)
{
    TFmFileView* v = Make("main.c", "int x;\n");
    // With the rule folder gone, saving C.hgl fails once the dialog is accepted.
    QDir(RuleFolder()).removeRecursively();
    Dialog = [](QDialog&) { return int(QDialog::Accepted); };
    v->actSetHighLight->trigger();
    ASSERT_EQ(Messages.size(), 1);
    // The single error names the rule file.
    EXPECT_TRUE(Messages[0].contains("C.hgl")) << Messages[0].toStdString();
}

} // namespace
