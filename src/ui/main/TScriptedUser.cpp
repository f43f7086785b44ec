/*
 * Answers message boxes and modal dialogs from a script read once at construction, and writes each
 * thing shown to a transcript file. The constructor splits the script into three queues (box
 * answers, dialog scripts, window names) and installs hooks into TMessageBox and TModalRunner plus
 * an application-wide event filter; the destructor removes all three. Each box, dialog or window
 * that is shown takes at most one entry from the front of its own queue, so the script's order
 * within each queue must match the order in which the program shows them.
 */
#include "ui/main/TScriptedUser.h"

#include "app/TMessageBox.h"
#include "app/TModalRunner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>

namespace {

QString Escaped(QString text)
{
    // Line breaks are written as the two characters \r and \n, so each transcript record stays on
    // one line.
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return text;
}

QString ButtonName(int button)
{
    switch (button) {
    case mbOK: return QStringLiteral("OK");
    case mbCancel: return QStringLiteral("Cancel");
    case mbYes: return QStringLiteral("Yes");
    case mbNo: return QStringLiteral("No");
    // An unknown button value is written as its number, e.g. 8 gives "8".
    default: return QString::number(button);
    }
}

// Matches case-insensitively, so "yes" and "YES" both give mbYes; an unknown word gives 0.
int ButtonOf(const QString& name)
{
    for (int b : {mbOK, mbCancel, mbYes, mbNo})
        if (name.compare(ButtonName(b), Qt::CaseInsensitive) == 0)
            return b;
    return 0;
}

QString IconName(TMsgIcon icon)
{
    switch (icon) {
    case TMsgIcon::Information: return QStringLiteral("Information");
    case TMsgIcon::Warning: return QStringLiteral("Warning");
    case TMsgIcon::Question: return QStringLiteral("Question");
    case TMsgIcon::Error: return QStringLiteral("Error");
    case TMsgIcon::None: break;
    }
    return QStringLiteral("None");
}

// The child's name after the names of its named parents below root, separated by '/'
// (a window can hold two controls of the same name, one on each side).
QString QualifiedName(const QWidget* child, const QWidget* root)
{
    // Unnamed parents and Qt's internal "qt_" parents are skipped; e.g. a line edit "edtName" in
    // panel "pnlLeft" of the root gives "pnlLeft/edtName".
    QString name = child->objectName();
    for (const QWidget* p = child->parentWidget(); p && p != root; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
            name = p->objectName() + QLatin1Char('/') + name;
    return name;
}

} // namespace

std::unique_ptr<TScriptedUser> TScriptedUser::InstallFromEnvironment()
{
    const QString path = qEnvironmentVariable(EnvironmentVariable);
    if (path.isEmpty())
        return nullptr;
    return std::make_unique<TScriptedUser>(path);
}

TScriptedUser::TScriptedUser(const QString& scriptPath)
{
    QFile script(scriptPath);
    if (script.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QStringList lines = QString::fromUtf8(script.readAll()).split(QLatin1Char('\n'));
        for (const QString& raw : lines) {
            const QString line = raw.trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            // For "box Yes" the word is "box" and rest is "Yes"; the rest keeps any further
            // spaces.
            const QString word = line.section(QLatin1Char(' '), 0, 0);
            const QString rest = line.section(QLatin1Char(' '), 1);
            if (word == QLatin1String("box"))
                FBoxes.push_back(rest);
            else if (word == QLatin1String("dialog"))
                FDialogs.push_back({rest, {}});
            else if (word == QLatin1String("window"))
                FWindows.push_back(rest.section(QLatin1Char(' '), 0, 0));
            else if (!FDialogs.empty())
                FDialogs.back().Steps << line;
        }
    }
    // The transcript is opened even when the script could not be read, so every run leaves an
    // output file.
    FOut.setFileName(scriptPath + QStringLiteral(".out"));
    FOut.open(QIODevice::WriteOnly | QIODevice::Truncate);

    TMessageBox::SetAnswerer([this](const TMessageRequest& r) { return AnswerBox(r); });
    TModalRunner::SetHook([this](QDialog& d) { return AnswerDialog(d); });
    qApp->installEventFilter(this);
}

TScriptedUser::~TScriptedUser()
{
    qApp->removeEventFilter(this);
    TMessageBox::SetAnswerer(nullptr);
    TModalRunner::SetHook(nullptr);
}

// Fields are joined with '|' and written as UTF-8, one record per line.
void TScriptedUser::Write(const QStringList& fields)
{
    FOut.write(fields.join(QLatin1Char('|')).toUtf8() + '\n');
    FOut.flush(); // the program may end at any moment after this
}

int TScriptedUser::AnswerBox(const TMessageRequest& r)
{
    // A box with captions of its own returns the index of the chosen caption rather than a button
    // value.
    if (!r.Choices.isEmpty()) {
        // A box with buttons of its own: "box <caption>" (without its '&' marks) presses it.
        auto plain = [](QString caption) { return caption.remove(QLatin1Char('&')); };
        int answer = r.DefaultButton;
        if (!FBoxes.empty()) {
            // Every caption is compared with the scripted word, so the last matching caption wins;
            // no match keeps DefaultButton. The entry is used up either way.
            for (int i = 0; i < r.Choices.size(); ++i)
                if (plain(r.Choices[i]).compare(FBoxes.front(), Qt::CaseInsensitive) == 0)
                    answer = i;
            FBoxes.pop_front();
        }
        Write({QStringLiteral("box"), Escaped(r.Caption), IconName(r.Icon), plain(r.Choices.value(r.DefaultButton)),
               Escaped(r.Text), plain(r.Choices.value(answer))});
        return answer;
    }
    int answer = r.DefaultButton;
    if (!FBoxes.empty()) {
        const int scripted = ButtonOf(FBoxes.front());
        FBoxes.pop_front();
        // A scripted button the box does not offer, or an unknown word (0), leaves the default;
        // e.g. "box Yes" on an OK-only box answers OK.
        if (scripted & r.Buttons)
            answer = scripted;
    }
    Write({QStringLiteral("box"), Escaped(r.Caption), IconName(r.Icon), ButtonName(r.DefaultButton), Escaped(r.Text),
           ButtonName(answer)});
    return answer;
}

void TScriptedUser::DescribeChildren(const QWidget* root, bool editsOnly)
{
    // findChildren is recursive, so controls inside panels and tab pages are described too, in
    // Qt's child order.
    for (const QWidget* w : root->findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QString name = QualifiedName(w, root);
        const QString enabled = w->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled");
        if (auto* e = qobject_cast<const QLineEdit*>(w))
            Write({QStringLiteral("field"), name, Escaped(e->text()), enabled});
        else if (auto* t = qobject_cast<const QTabWidget*>(w))
            Write({QStringLiteral("field"), name, t->tabText(t->currentIndex())});
        else if (editsOnly)
            continue;
        else if (auto* l = qobject_cast<const QLabel*>(w))
            Write({QStringLiteral("field"), name, Escaped(l->text())});
        else if (auto* m = qobject_cast<const QPlainTextEdit*>(w))
            Write({QStringLiteral("field"), name, Escaped(m->toPlainText()), enabled});
        else if (auto* c = qobject_cast<const QComboBox*>(w)) {
            QStringList items;
            for (int i = 0; i < c->count(); ++i)
                items << c->itemText(i);
            // The current index comes first (-1 when nothing is chosen), then all entries joined
            // with ';'.
            Write({QStringLiteral("field"), name, QString::number(c->currentIndex()), Escaped(items.join(QLatin1Char(';')))});
        } else if (auto* k = qobject_cast<const QCheckBox*>(w))
            Write({QStringLiteral("field"), name, k->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), enabled});
        else if (qobject_cast<const QAbstractButton*>(w))
            Write({QStringLiteral("field"), name, enabled});
    }
}

// A step is "<verb> <child> <value>", where the value is everything after the second space. The
// child is looked up by its plain objectName anywhere in the dialog, not by its qualified name.
void TScriptedUser::RunStep(QDialog& dialog, const QString& step)
{
    const QString verb = step.section(QLatin1Char(' '), 0, 0);
    const QString target = step.section(QLatin1Char(' '), 1, 1);
    const QString value = step.section(QLatin1Char(' '), 2);
    QWidget* w = dialog.findChild<QWidget*>(target);
    if (!w) {
        Write({QStringLiteral("missing"), target});
        return;
    }
    if (verb == QLatin1String("set")) {
        QString text = value;
        // The two characters \n in the script become a real line break. A verb that does not fit
        // the control's type does nothing.
        text.replace(QLatin1String("\\n"), QLatin1String("\n"));
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setText(text);
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
            m->setPlainText(text);
    } else if (verb == QLatin1String("check")) {
        if (auto* k = qobject_cast<QCheckBox*>(w))
            k->setChecked(value.trimmed() == QLatin1String("1"));
    } else if (verb == QLatin1String("select")) {
        if (auto* c = qobject_cast<QComboBox*>(w))
            c->setCurrentIndex(value.trimmed().toInt());
    } else if (verb == QLatin1String("click")) {
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->click(); // a disabled button does nothing, as for a person
    }
}

int TScriptedUser::AnswerDialog(QDialog& dialog)
{
    const QString name = dialog.objectName();
    // The dialog is shown and events are processed first, so its controls are laid out and visible
    // before they are described and acted on.
    dialog.show();
    QApplication::processEvents();
    Write({QStringLiteral("dialog"), name, Escaped(dialog.windowTitle())});
    DescribeChildren(&dialog, false);

    bool finished = false;
    // The finished flag lets the loop stop as soon as a step (e.g. clicking OK) closes the dialog;
    // the remaining steps are then dropped.
    const QMetaObject::Connection done = connect(&dialog, &QDialog::finished, this, [&finished] { finished = true; });
    // Script steps are used only when the next scripted dialog has this dialog's name; otherwise
    // the script entry stays queued for a later dialog.
    if (!FDialogs.empty() && FDialogs.front().Name == name) {
        const QStringList steps = FDialogs.front().Steps;
        FDialogs.pop_front();
        for (const QString& step : steps) {
            RunStep(dialog, step);
            QApplication::processEvents();
            if (finished)
                break;
        }
    }
    disconnect(done);
    // A dialog that is still open after its steps, or that had no script, is rejected, so its
    // result reads as rejected.
    if (!finished)
        dialog.reject();
    dialog.hide();
    const int result = dialog.result();
    Write({QStringLiteral("dialog-result"), name,
           result == QDialog::Accepted ? QStringLiteral("accepted") : QStringLiteral("rejected")});
    return result;
}

void TScriptedUser::ShowWindow(QWidget* window)
{
    Write({QStringLiteral("window"), window->objectName(), Escaped(window->windowTitle())});
    DescribeChildren(window, true);
    if (!FWindows.empty() && FWindows.front() == window->objectName()) {
        FWindows.pop_front();
        // The close is queued for after the current Show event, and the QPointer skips it if the
        // window has been deleted meanwhile.
        QTimer::singleShot(0, window, [w = QPointer<QWidget>(window)] {
            if (w)
                w->close();
        });
    }
}

bool TScriptedUser::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        // Only plain top-level windows are reported here; dialogs are reported through the modal
        // hook instead.
        if (w->isWindow() && w->windowType() == Qt::Window && !qobject_cast<QDialog*>(w))
            ShowWindow(w);
    }
    // The event is always passed on, so the window still shows normally.
    return QObject::eventFilter(watched, event);
}
