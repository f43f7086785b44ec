// A stand-in for the person at the screen, for tests that run the program as a process: when
// the environment variable QUARVEL_TEST_SCRIPT names a script file, message boxes, modal
// dialogs and other windows are answered from that script, and what the program showed is
// written to a transcript (the script's path + ".out"). Without the variable nothing is
// installed and the program behaves as always.
//
// Script, one command a line (blank lines and lines starting with '#' are skipped):
//   box Yes|No|OK|Cancel      answer of the next message box (unscripted: its default button)
//   dialog <objectName>       starts the answer to the next modal dialog; the lines below,
//                             up to the next "dialog", act on it in order:
//     set <child> <text>      text of a line edit or a memo ("\n" starts a new line)
//     check <child> 0|1       state of a check box
//     select <child> <index>  entry of a drop-down list (-1: none)
//     click <child>           clicks a button
//                             A dialog that is still open after its lines is cancelled, and so
//                             is an unscripted one.
//   window <objectName> close the next window of that name that is shown is closed
//
// Transcript, one record a line, fields separated by '|', line breaks written as \r and \n:
//   box|<caption>|<icon>|<default button>|<text>|<answer>
//   dialog|<objectName>|<title>, then field|<child>|<state> for its named controls, then
//   dialog-result|<objectName>|accepted or rejected
//   window|<objectName>|<title>, then field|<child>|<text> for its named text boxes
#pragma once

#include <QFile>
#include <QObject>
#include <QStringList>

#include <deque>
#include <memory>

class QDialog;
class QWidget;
struct TMessageRequest;

class TScriptedUser : public QObject {
    Q_OBJECT
public:
    static constexpr const char* EnvironmentVariable = "QUARVEL_TEST_SCRIPT";

    // Installs a scripted user when the environment variable is set; returns it (or null).
    // It must be destroyed before the application object.
    static std::unique_ptr<TScriptedUser> InstallFromEnvironment();

    explicit TScriptedUser(const QString& scriptPath);
    ~TScriptedUser() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TDialogScript {
        QString Name;
        QStringList Steps;
    };

    int AnswerBox(const TMessageRequest& request);
    int AnswerDialog(QDialog& dialog);
    void RunStep(QDialog& dialog, const QString& step);
    void ShowWindow(QWidget* window);
    void DescribeChildren(const QWidget* root, bool editsOnly);
    void Write(const QStringList& fields);

    std::deque<QString> FBoxes;
    std::deque<TDialogScript> FDialogs;
    std::deque<QString> FWindows;
    QFile FOut;
};
