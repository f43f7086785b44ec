/*
 * Builds annotate windows. ShowVersion runs TAnnotate for one file at one check-in and turns each
 * line's source position into an index into a list of distinct check-ins. It then hands the joined
 * text and that per-line mapping to Show. Show opens the text in the file viewer, hides its Open
 * command and puts a TAnnotateColumn first in the viewer's row layout. The column's double-click
 * signal reaches a callback, and ShowVersion's callback goes through OpenCheckIn, which re-checks
 * that project and check-in still match before opening the history viewer.
 */
#include "ui/history/TAnnotateWindow.h"

#include "app/TMessageBox.h"
#include "platform/FileHelpers.h"
#include "repository/TAnnotate.h"
#include "repository/TProject.h"
#include "repository/TProjectState.h"
#include "repository/TProjects.h"
#include "repository/TpjHistory.h"
#include "ui/editor/TTextEditor.h"
#include "ui/fileview/TFmFileView.h"
#include "ui/history/TFmHisView.h"

#include <QAction>
#include <QBoxLayout>

#include <exception>
#include <unordered_map>

namespace {

// Decodes the bytes as UTF-8, as QString::fromStdString does.
QString Text(const std::string& bytes)
{
    return QString::fromStdString(bytes);
}

// Opens check-in `position` of the project known by id in the history viewer, when that
// project is still the open one and the check-in there is still the one of that date.
void OpenCheckIn(QWidget* owner, TProjects* root, int32_t projectId, const QString& projectName, int32_t position,
                 double date)
{
    // This runs at double-click time, long after the window was made, so the open project may be
    // another one by then. It is matched by the id captured at creation.
    TProject* current = root->Current();
    if (!current || current->Id != projectId) {
        TMessageBox::Show(owner, QStringLiteral("Project [") + projectName + QStringLiteral("] is no longer open."),
                          QString(), TMsgIcon::Information, mbOK, mbOK);
        return;
    }
    // A changed history may hold a different check-in at the same position, so the date recorded
    // with the line must match as well.
    if (position >= current->HistoryCount() || current->Histories(position)->Date != date) {
        TMessageBox::Show(owner, QStringLiteral("That check-in is no longer in the history of project [") +
                                     projectName + QStringLiteral("]."),
                          QString(), TMsgIcon::Information, mbOK, mbOK);
        return;
    }
    TFmHisView::ShowHistory(owner, current, position);
}

} // namespace

TFmFileView* TAnnotateWindow::Show(QWidget* owner, const QByteArray& text, const QString& title,
                                   std::vector<TAnnotateColumn::TCheckIn> checkIns, std::vector<int> lineCheckIns,
                                   const TOpenCheckIn& openCheckIn)
{
    TFmFileView* view = TFmFileView::ShowFileView(text, title, false, owner);
    if (!view)
        return nullptr;
    view->setObjectName(QStringLiteral("FmAnnotate"));
    // Open is disabled as well as hidden, so its shortcut can't load another text either.
    view->actOpen->setVisible(false);
    view->actOpen->setEnabled(false);
    // The column is inserted at index 0 so it sits left of the text. If pnl1's layout isn't a box
    // layout, the column stays a child of pnl1 without a layout slot.
    auto* column = new TAnnotateColumn(view->sysedt, std::move(checkIns), std::move(lineCheckIns), view->pnl1);
    if (auto* row = qobject_cast<QBoxLayout*>(view->pnl1->layout()))
        row->insertWidget(0, column);
    column->show();
    // A text that is no longer the annotated one loses its column.
    QObject::connect(view->sysedt, &TTextEditor::TextChanged, column, [column] { column->hide(); });
    // With no callback nothing is connected, so double-clicks only emit the signal. The
    // connection's context is the column, so it ends with the column.
    if (openCheckIn)
        QObject::connect(column, &TAnnotateColumn::CheckInActivated, column,
                         [openCheckIn, view](int32_t position, double date) { openCheckIn(view, position, date); });
    return view;
}

TFmFileView* TAnnotateWindow::ShowVersion(QWidget* owner, TProject& project, int32_t fileId, int32_t position)
{
    std::string name;
    // Looks back from position for the newest check-in at or before it that has an entry for the
    // file, to get the name. The name stays empty if none has one.
    for (int32_t i = position; i >= 0 && name.empty(); --i)
        if (const int32_t entry = project.Histories(i)->IndexOfFile(fileId); entry >= 0)
            name = platform::ExtractFileName(project.Histories(i)->Record(entry).FileName);
    // Counts from the newest check-in: with 10 check-ins, position 9 gives index 1 and position 0
    // gives 10.
    const QString index = QString::number(project.HistoryCount() - position);
    TAnnotate::TResult result;
    try {
        // A version that can't be rebuilt arrives as an exception, shown in an error box with a
        // null result.
        result = TAnnotate::Run(project, fileId, position);
    } catch (const std::exception& e) {
        TMessageBox::Error(owner, QString::fromLocal8Bit(e.what()));
        return nullptr;
    }
    if (!result.IsText) {
        TMessageBox::Show(owner,
                          Text(name) + QStringLiteral(" is not a text file at check-in ") + index +
                              QStringLiteral("; only text files are annotated."),
                          QString(), TMsgIcon::Information, mbOK, mbOK);
        return nullptr;
    }

    // One column entry per check-in that wrote lines, made when its first line is met.
    std::vector<TAnnotateColumn::TCheckIn> checkIns;
    std::unordered_map<int32_t, int> entryOf;
    // Each line starts at -1 (no check-in) and gets an entry only when its position lies within
    // the history.
    std::vector<int> lines(result.Positions.size(), -1);
    QByteArray text;
    for (size_t i = 0; i < result.Lines.size(); ++i) {
        text += QByteArray::fromStdString(result.Lines[i]);
        // Every line, the last included, ends in a newline.
        text += '\n';
        const int32_t at = result.Positions[i];
        // A line with an out-of-range position still adds its text but has no check-in.
        if (at < 0 || at >= project.HistoryCount())
            continue;
        // Example: positions 7, 7, 3, 7 give entries 0, 0, 1, 0, with check-in 7 made once as
        // entry 0.
        auto found = entryOf.find(at);
        if (found == entryOf.end()) {
            TAnnotateColumn::TCheckIn c;
            c.Position = at;
            c.Index = project.HistoryCount() - at;
            c.Date = project.Histories(at)->Date;
            c.Comment = Text(TProjectState::CommentFirstLine(project, at));
            found = entryOf.emplace(at, static_cast<int>(checkIns.size())).first;
            checkIns.push_back(std::move(c));
        }
        lines[i] = found->second;
    }

    // The callback captures root, id and name rather than the project reference, because the
    // window outlives this call and the project is looked up again through root.
    TProjects* root = project.Owner;
    const int32_t projectId = project.Id;
    const QString projectName = Text(project.Name);
    return Show(owner, text, QStringLiteral("[annotate ") + index + QStringLiteral("] - ") + Text(name),
                std::move(checkIns), std::move(lines),
                [root, projectId, projectName](QWidget* window, int32_t at, double date) {
                    OpenCheckIn(window, root, projectId, projectName, at, date);
                });
}

// Found by object name among the window's descendants; a window without such a child gives null.
TAnnotateColumn* TAnnotateWindow::ColumnOf(const QWidget* window)
{
    return window ? window->findChild<TAnnotateColumn*>(QStringLiteral("pnlCheckIns")) : nullptr;
}
