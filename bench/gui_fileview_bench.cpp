// Time to the first complete paint of the file viewer on a large file, and the memory it
// takes, with the C rules, with "&None", and two reference points made of Qt alone: Qt's
// plain-text editor and Qt's own syntax highlighter, which highlights the whole document at
// once.
//
//   quarvel-gui-fileview-bench --mode c|none|qt-plain|qt-highlighter --rules-dir DIR FILE
//
// One mode per process, so that the memory figures are the mode's own. Prints one line:
//   mode=c lines=100000 first_paint_ms=... settled_ms=... end_paint_ms=... rss_kb=... ...
// first_paint_ms: from creating the window (the text already in memory) to the end of the
// editor's first paint; in it create_ms: the window with its rule files, load_ms: the text
// into the editor, show_to_paint_ms: from showing the window on;
// settled_ms: until no paint is pending any more; rss_kb: resident memory grown from before
// the file was read (the text included) to the settled window; end_paint_ms: the
// paint after a jump to the last line (which needs the range states of every line before it).
#include "app/AppGlobals.h"
#include "ui/editor/TLazyHighlighting.h"
#include "ui/editor/TTextEditor.h"
#include "ui/fileview/TFmFileView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace {

long RssKb()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long PeakRssKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

class PaintCounter : public QObject {
public:
    int Count = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++Count;
        return false;
    }
};

// Runs the event loop until the watched widget has been painted once more; the paint is
// complete when processEvents returns.
void WaitForPaint(PaintCounter& counter)
{
    const int before = counter.Count;
    QElapsedTimer guard;
    guard.start();
    while (counter.Count == before && guard.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Runs the event loop until no paint came for a few rounds.
void WaitUntilSettled(PaintCounter& counter)
{
    int quiet = 0, last = counter.Count;
    while (quiet < 5) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (counter.Count == last)
            ++quiet;
        else {
            quiet = 0;
            last = counter.Count;
        }
    }
}

// Qt's own highlighter with a few C rules: keywords, numbers, line and block comments.
class EagerCHighlighter : public QSyntaxHighlighter {
public:
    explicit EagerCHighlighter(QTextDocument* d)
        : QSyntaxHighlighter(d),
          Keywords(QStringLiteral("\\b(?:int|char|void|return|if|else|for|while|auto|bool|double|const|break)\\b")),
          Number(QStringLiteral("\\b\\d+\\b"))
    {
        Kw.setForeground(Qt::blue);
        Kw.setFontWeight(QFont::Bold);
        Num.setForeground(Qt::darkMagenta);
        Comment.setForeground(Qt::darkGreen);
    }

protected:
    void highlightBlock(const QString& text) override
    {
        for (auto it = Keywords.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            setFormat(m.capturedStart(), m.capturedLength(), Kw);
        }
        for (auto it = Number.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            setFormat(m.capturedStart(), m.capturedLength(), Num);
        }
        const int line = text.indexOf(QLatin1String("//"));
        if (line >= 0)
            setFormat(line, text.size() - line, Comment);
        setCurrentBlockState(0);
        int start = previousBlockState() == 1 ? 0 : text.indexOf(QLatin1String("/*"));
        while (start >= 0) {
            const int end = text.indexOf(QLatin1String("*/"), start);
            if (end < 0) {
                setCurrentBlockState(1);
                setFormat(start, text.size() - start, Comment);
                break;
            }
            setFormat(start, end + 2 - start, Comment);
            start = text.indexOf(QLatin1String("/*"), end + 2);
        }
    }

private:
    QRegularExpression Keywords, Number;
    QTextCharFormat Kw, Num, Comment;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::string mode = "c", rulesDir, file;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--mode") && i + 1 < argc)
            mode = argv[++i];
        else if (!std::strcmp(argv[i], "--rules-dir") && i + 1 < argc)
            rulesDir = argv[++i];
        else
            file = argv[i];
    }
    if (file.empty() || (mode != "c" && mode != "none" && mode != "qt-plain" && mode != "qt-highlighter")) {
        std::fprintf(stderr, "usage: %s --mode c|none|qt-plain|qt-highlighter --rules-dir DIR FILE\n", argv[0]);
        return 2;
    }

    // A program folder of its own with the rule files.
    QTemporaryDir home;
    InitAppGlobals(home.path().toStdString());
    QDir().mkpath(home.filePath("Highlighters"));
    if (!rulesDir.empty()) {
        const QDir from(QString::fromStdString(rulesDir));
        for (const QString& n : from.entryList({QStringLiteral("*.hgl")}, QDir::Files))
            QFile::copy(from.filePath(n), home.filePath("Highlighters/" + n));
    }

    QFile in(QString::fromStdString(file));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return 1;
    }
    // The text read counts as the viewer's: the viewer keeps the bytes it was given (the
    // caller lets go of them), Qt's editor keeps a copy in its own form.
    const long rssBefore = RssKb();
    const QByteArray bytes = in.readAll();
    in.close();

    PaintCounter counter;
    QElapsedTimer timer;
    timer.start();
    QWidget* window = nullptr;
    QPlainTextEdit* editor = nullptr;
    TTextEditor* ours = nullptr;
    QWidget* painted = nullptr;
    qint64 created = 0, loaded = 0;
    if (mode == "c" || mode == "none") {
        auto* view = new TFmFileView(QStringLiteral("bench.c"), true);
        QString error;
        if (!view->Create(home.filePath("Highlighters"), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        if (mode == "none")
            view->SelectRule(-1);
        else if (view->CurrentRule() < 0) {
            std::fprintf(stderr, "no C rules in the rules folder\n");
            return 1;
        }
        created = timer.nsecsElapsed();
        view->LoadFromBytes(bytes);
        loaded = timer.nsecsElapsed();
        window = view;
        ours = view->sysedt;
        painted = ours->viewport();
    } else {
        editor = new QPlainTextEdit;
        editor->setLineWrapMode(QPlainTextEdit::NoWrap);
        editor->setFont(QFont(QStringLiteral("Courier New"), 10));
        if (mode == "qt-highlighter")
            new EagerCHighlighter(editor->document());
        created = timer.nsecsElapsed();
        editor->setPlainText(QString::fromUtf8(bytes));
        loaded = timer.nsecsElapsed();
        window = editor;
        painted = editor->viewport();
    }
    painted->installEventFilter(&counter);
    window->resize(1000, 700);
    const qint64 shown = timer.nsecsElapsed();
    window->show();
    WaitForPaint(counter);
    const double firstPaint = timer.nsecsElapsed() / 1e6;
    const double paintOnly = firstPaint - shown / 1e6;
    WaitUntilSettled(counter);
    const double settled = timer.nsecsElapsed() / 1e6;
    const long rssAfter = RssKb();
    const int knownAfterFirst = ours ? ours->Highlighting()->KnownStates() : -1;

    QElapsedTimer endTimer;
    endTimer.start();
    if (ours)
        ours->MoveToEnd();
    else
        editor->moveCursor(QTextCursor::End);
    WaitForPaint(counter);
    const double endPaint = endTimer.nsecsElapsed() / 1e6;

    std::printf("mode=%s lines=%d first_paint_ms=%.1f create_ms=%.1f load_ms=%.1f show_to_paint_ms=%.1f settled_ms=%.1f "
                "end_paint_ms=%.1f rss_kb=%ld peak_rss_kb=%ld known_states=%d\n",
                mode.c_str(), ours ? ours->LineCount() : editor->document()->blockCount(), firstPaint, created / 1e6,
                (loaded - created) / 1e6, paintOnly, settled, endPaint, rssAfter - rssBefore, PeakRssKb(), knownAfterFirst);
    delete window;
    return 0;
}
