// Context help: F1 in any window of the program, and Help > Manual, open the manual page of
// the nearest help context. A widget carries its context in the dynamic property
// "HelpContext" (an int); the handler walks from the addressed widget up through its parents
// to the first non-zero context, else context 1. The pages are help/context-<n>.html in the
// program folder, shown in one help window.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include <QTextBrowser>
class QWidget;

class THelpHandler : public QObject {
    Q_OBJECT
public:
    static constexpr const char* ContextProperty = "HelpContext";

    // helpFolder: the folder of the pages, with a trailing '/'.
    explicit THelpHandler(const QString& helpFolder, QObject* parent = nullptr);
    ~THelpHandler() override;

    // Called before a page is opened, to tell the user that the manual is loading.
    void SetStatusSink(std::function<void(const QString&)> sink) { StatusSink = std::move(sink); }

    static void SetContext(QWidget* w, int context);
    static int ContextOf(const QWidget* w);

    // Shows the page of the context of w (or of the focus widget when w is null).
    void ShowHelpFor(QWidget* w);
    // The page of a context; empty when the file does not exist.
    QString PageOf(int context) const;
    // The help window, once one was opened (for tests).
    QTextBrowser* Browser() const { return Window; }
    int LastContext() const { return Last; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString Folder;
    std::function<void(const QString&)> StatusSink;
    QPointer<QTextBrowser> Window;
    int Last = 0;
};
