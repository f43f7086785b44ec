// Speed and memory of the difference viewer.
//
//   quarvel-gui-diffview-bench                 generated texts of 1,000,000 and 10,000 lines
//   quarvel-gui-diffview-bench OLD NEW ...     the given pairs of files
//
// For each pair: the engine's time on the texts (split into lines, numbered, compared), the
// viewer's fill (aligned rows from the engine's records into a new window), its first paint,
// the viewer's heap against the size of the two texts, and the cost of one paint, one page
// scroll and one next-difference (each with the paint that follows), averaged over many.
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "app/AppGlobals.h"
#include "diff/CompareOptions.h"
#include "diff/DiffRows.h"
#include "diff/TDiff.h"
#include "diff/TLineIndex.h"
#include "diff/TDiffClass.h"
#include "diff/TextLines.h"
#include "ui/diffview/ShowDiff.h"
#include "ui/diffview/TExListBox.h"
#include "ui/diffview/TFmViewDiff.h"
#include "ui/diffview/TFrmView.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// CPU time of this thread in microseconds: steadier than the wall clock on a shared machine.
double ThreadCpuUs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

std::size_t HeapInUse()
{
    const struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

// Code-like lines of about 38 bytes, from a seeded generator.
std::string CodeLine(std::mt19937& rng)
{
    static const char* words[] = {"node",  "value", "index", "buffer", "stream", "token", "record",
                                  "width", "cache", "entry", "config", "owner",  "state", "handle"};
    static const char* forms[] = {"%s%s_%d += %s * %d;", "if (%s%s_%d < %s) {", "return %s%s(%d, %s);",
                                  "auto %s%s = load(%d, %s);", "// %s %s note %d %s", "}"};
    char buf[128];
    const int indent = static_cast<int>(rng() % 4) * 4;
    std::snprintf(buf, sizeof buf, forms[rng() % 6], words[rng() % 14], words[rng() % 14],
                  static_cast<int>(rng() % 1000), words[rng() % 14], static_cast<int>(rng() % 10000));
    return std::string(static_cast<std::size_t>(indent), ' ') + buf;
}

// A text of n lines and a copy with about 1% of its lines changed, inserted or deleted in
// scattered blocks of 1 to 5 lines; both with LF line ends.
void Generate(int n, unsigned seed, std::string& older, std::string& newer)
{
    std::mt19937 rng(seed);
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        lines.push_back(CodeLine(rng));
    older.clear();
    newer.clear();
    for (const std::string& l : lines)
        older += l + "\n";
    // A block starts before about one line in 250 and holds 3 lines on average.
    int i = 0;
    while (i < n) {
        if (rng() % 250 == 0) {
            const int block = 1 + static_cast<int>(rng() % 5);
            const int what = static_cast<int>(rng() % 3);
            for (int k = 0; k < block && i < n; ++k) {
                if (what == 0) { // changed
                    newer += CodeLine(rng) + " /*c*/\n";
                    ++i;
                } else if (what == 1) { // inserted before line i
                    newer += CodeLine(rng) + " /*i*/\n";
                } else { // deleted
                    ++i;
                }
            }
        }
        if (i < n)
            newer += lines[static_cast<std::size_t>(i)] + "\n";
        ++i;
    }
}

bool ReadFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

struct Figures {
    std::string Name;
    int Lines1 = 0, Lines2 = 0, Rows = 0, Changed = 0;
    double EngineMs = 0, FillMs = 0, FirstPaintMs = 0;
    double PaintUs = 0, PageUs = 0, NextUs = 0;
    // Rows drawn by both sides per step (the same at every size when only visible rows are).
    double PaintRows = 0, PageRows = 0, NextRows = 0;
    std::size_t TextBytes = 0, ViewerBytes = 0;
};

// Median CPU time of one step.
template <typename F>
double MedianUs(int reps, F&& step)
{
    std::vector<double> t;
    t.reserve(static_cast<std::size_t>(reps));
    for (int i = 0; i < reps; ++i) {
        const double a = ThreadCpuUs();
        step();
        t.push_back(ThreadCpuUs() - a);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

Figures Measure(const std::string& name, const std::string& text1, const std::string& text2)
{
    Figures f;
    f.Name = name;
    f.TextBytes = text1.size() + text2.size();

    // The engine alone, as the viewer runs it: split, number, compare.
    {
        const auto a = Clock::now();
        const std::vector<std::string_view> l1 = SplitTextLineViews(text1);
        const std::vector<std::string_view> l2 = SplitTextLineViews(text2);
        TDiff diff;
        TDiffClass::Compare(diff, l1, l2);
        f.EngineMs = Ms(Clock::now() - a);
    }

    const std::size_t heapBefore = HeapInUse();
    auto* w = new TFmViewDiff;
    {
        // The engine's records (not timed here), then the fill: rows aligned from the records
        // and handed to the window with the texts.
        auto t1 = std::make_shared<const std::string>(text1);
        auto t2 = std::make_shared<const std::string>(text2);
        auto l1 = std::make_shared<const TLineIndex>(*t1);
        auto l2 = std::make_shared<const TLineIndex>(*t2);
        f.Lines1 = static_cast<int>(l1->size());
        f.Lines2 = static_cast<int>(l2->size());
        TDiff diff;
        const bool ok = CompareTextLines(diff, *t1, *l1, *t2, *l2, TCompareOptions{});
        const auto a = Clock::now();
        std::vector<TDiffRow> rows = AlignRows(diff.ChangeList(), ok, f.Lines1, f.Lines2);
        w->ShowComparison(std::move(t1), std::move(t2), std::move(l1), std::move(l2), std::move(rows));
        f.FillMs = Ms(Clock::now() - a);
    }
    malloc_trim(0);
    f.ViewerBytes = HeapInUse() - heapBefore;
    f.Rows = w->RowCount();
    f.Changed = w->AddedCount() + w->DeletedCount() + w->ChangedCount();

    w->setWindowState(Qt::WindowNoState);
    w->resize(1280, 800);
    {
        const auto a = Clock::now();
        w->show();
        QApplication::processEvents();
        w->repaint();
        f.FirstPaintMs = Ms(Clock::now() - a);
    }

    TExListBox* list = w->LeftView()->List();
    long drawn = 0;
    for (TExListBox* l : {list, w->RightView()->List()}) {
        TExListBox::TDrawItemEvent inner = l->OnDrawItem;
        l->OnDrawItem = [inner, &drawn](TExListBox& s, QPainter& c, int i, const QRect& r, bool sel) {
            ++drawn;
            inner(s, c, i, r, sel);
        };
    }
    const int reps = 200;
    drawn = 0;
    f.PaintUs = MedianUs(reps, [&] { w->repaint(); });
    f.PaintRows = static_cast<double>(drawn) / reps;
    list->SetItemIndex(0);
    list->SetTopIndex(0);
    drawn = 0;
    f.PageUs = MedianUs(reps, [&] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QApplication::sendEvent(list, &key);
        w->repaint();
    });
    f.PageRows = static_cast<double>(drawn) / reps;
    list->SetItemIndex(0);
    w->repaint();
    drawn = 0;
    QAction* next = w->findChild<QAction*>(QStringLiteral("actNextDiff"));
    f.NextUs = MedianUs(reps, [&] {
        next->trigger();
        w->repaint();
    });
    f.NextRows = static_cast<double>(drawn) / reps;
    delete w;
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QTemporaryDir home; // the viewer reads its toggles from a settings file of its own
    InitAppGlobals(home.path().toStdString() + "/");

    std::vector<Figures> all;
    if (argc >= 3) {
        for (int i = 1; i + 1 < argc; i += 2) {
            std::string a, b;
            if (!ReadFile(argv[i], a) || !ReadFile(argv[i + 1], b)) {
                std::fprintf(stderr, "cannot read %s or %s\n", argv[i], argv[i + 1]);
                return 1;
            }
            all.push_back(Measure(std::string(argv[i]) + " " + argv[i + 1], a, b));
        }
    } else {
        for (int n : {1000000, 10000}) {
            std::string a, b;
            Generate(n, 20261212u + static_cast<unsigned>(n), a, b);
            all.push_back(Measure("generated " + std::to_string(n), a, b));
        }
    }

    std::printf("%-28s %9s %9s %8s %9s %9s %8s %8s %6s %8s %8s %8s\n", "texts", "lines", "rows", "diffrows",
                "engine_ms", "fill_ms", "fill/eng", "paint1ms", "MiB", "mem/text", "paint_us", "page_us");
    for (const Figures& f : all) {
        std::printf("%-28s %9d %9d %8d %9.1f %9.1f %8.2f %8.1f %6.1f %8.2f %8.0f %8.0f   next_us %6.0f\n",
                    f.Name.c_str(), f.Lines1, f.Rows, f.Changed, f.EngineMs, f.FillMs, f.FillMs / f.EngineMs,
                    f.FirstPaintMs, f.ViewerBytes / 1048576.0,
                    static_cast<double>(f.ViewerBytes) / static_cast<double>(f.TextBytes), f.PaintUs, f.PageUs,
                    f.NextUs);
        std::printf("%-28s rows drawn per step: paint %.1f, page scroll %.1f, next difference %.1f\n", "",
                    f.PaintRows, f.PageRows, f.NextRows);
    }
    if (all.size() == 2) {
        const Figures& big = all[0];
        const Figures& small = all[1];
        std::printf("ratios first/second: paint %.2f, page scroll %.2f, next difference %.2f\n",
                    big.PaintUs / small.PaintUs, big.PageUs / small.PageUs, big.NextUs / small.NextUs);
    }
    return 0;
}
