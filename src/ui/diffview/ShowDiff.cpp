#include "ui/diffview/ShowDiff.h"

#include "diff/TDiff.h"
#include "diff/TDiffClass.h"
#include "diff/TextLines.h"
#include "ui/diffview/TFmViewDiff.h"
#include "ui/diffview/TFrmView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

#include <istream>
#include <iterator>
#include <stdexcept>

namespace {

// How often a running comparison lets the window process its pending events.
constexpr int kPumpIntervalMs = 30;

QWidget* MainWindow()
{
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget* w : tops)
        if (w->inherits("TFmMain"))
            return w;
    return nullptr;
}

std::vector<std::string_view> Views(const std::vector<std::string>& lines)
{
    return std::vector<std::string_view>(lines.begin(), lines.end());
}

// Compares with the engine while the user interface keeps running.
bool CompareResponsive(TDiff& diff, const std::vector<std::string_view>& lines1,
                       const std::vector<std::string_view>& lines2)
{
    QElapsedTimer clock;
    clock.start();
    diff.OnStep = [clock]() mutable {
        if (clock.elapsed() >= kPumpIntervalMs) {
            QCoreApplication::processEvents();
            clock.restart();
        }
    };
    bool ok = false;
    try {
        ok = TDiffClass::Compare(diff, lines1, lines2);
    } catch (...) {
        diff.OnStep = nullptr;
        throw;
    }
    diff.OnStep = nullptr;
    return ok;
}

// Steps 1 to 9 of showing a comparison: window, comparison, titles, rows, show.
TFmViewDiff* ShowCompared(TDiff& diff, const std::vector<std::string_view>& lines1,
                          const std::vector<std::string_view>& lines2, const std::string& title, bool modal,
                          QWidget* owner)
{
    QPointer<TFmViewDiff> w = new TFmViewDiff(owner ? owner : MainWindow());
    try {
        const bool ok = CompareResponsive(diff, lines1, lines2);
        if (!w) // closed with its owner while the comparison ran
            return nullptr;
        w->LeftView()->SetFileName(QStringLiteral("[Before Change] "));
        w->RightView()->SetFileName(QStringLiteral("[After Change] ") + QString::fromStdString(title));
        FillViewer(*w, diff, ok, lines1, lines2);
        if (modal) {
            w->setWindowModality(Qt::ApplicationModal);
            w->show();
            QEventLoop loop;
            QObject::connect(w.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
            loop.exec();
            return nullptr;
        }
        w->show();
        return w.data();
    } catch (...) {
        delete w.data();
        return nullptr;
    }
}

std::string ReadAll(std::istream& s)
{
    s.clear();
    s.seekg(0, std::ios::beg);
    return std::string(std::istreambuf_iterator<char>(s), std::istreambuf_iterator<char>());
}

} // namespace

void FillViewer(TFmViewDiff& viewer, const TDiff& diff, bool compared, const std::vector<std::string_view>& lines1,
                const std::vector<std::string_view>& lines2)
{
    const int n1 = static_cast<int>(lines1.size());
    const int n2 = static_cast<int>(lines2.size());
    std::vector<TChangeRec> fallback;
    const std::vector<TChangeRec>* records = &diff.ChangeList();
    if (!compared && (n1 > 0 || n2 > 0)) {
        // The search gave up: no claim of equal lines is made.
        const int m = std::min(n1, n2);
        if (m > 0)
            fallback.push_back(TChangeRec{ckModify, 0, 0, m});
        if (n1 > m)
            fallback.push_back(TChangeRec{ckDelete, m, 0, n1 - m});
        if (n2 > m)
            fallback.push_back(TChangeRec{ckAdd, n1, m, n2 - m});
        records = &fallback;
    }

    std::size_t rows = lines1.size();
    std::size_t bytes1 = 0, bytes2 = 0;
    for (const TChangeRec& r : *records)
        if (r.Kind == ckAdd)
            rows += static_cast<std::size_t>(r.Range);
    for (std::string_view s : lines1)
        bytes1 += s.size();
    for (std::string_view s : lines2)
        bytes2 += s.size();

    auto line1 = [&](int i) {
        if (i < 0 || i >= n1)
            throw std::out_of_range("difference record outside the before text");
        return lines1[static_cast<std::size_t>(i)];
    };
    auto line2 = [&](int j) {
        if (j < 0 || j >= n2)
            throw std::out_of_range("difference record outside the after text");
        return lines2[static_cast<std::size_t>(j)];
    };

    viewer.BeginFill();
    viewer.ReserveRows(rows, bytes1, bytes2);
    int c1 = 0;
    int c2 = 0;
    auto sameRow = [&] {
        viewer.AddRow(line1(c1), line2(c2), TFmViewDiff::rkSame, c2 + 1, c1 + 1);
        ++c1;
        ++c2;
    };
    for (const TChangeRec& r : *records) {
        while (c1 < r.X)
            sameRow();
        switch (r.Kind) {
        case ckAdd:
            for (int j = c2; j < c2 + r.Range; ++j)
                viewer.AddRow(std::string_view(), line2(j), TFmViewDiff::rkAdded, j + 1, 0);
            c1 = r.X;
            c2 = r.Y + r.Range;
            break;
        case ckDelete:
            for (int i = r.X; i < r.X + r.Range; ++i)
                viewer.AddRow(line1(i), std::string_view(), TFmViewDiff::rkDeleted, 0, i + 1);
            c1 = r.X + r.Range;
            break;
        case ckModify:
            for (int i = 0; i < r.Range; ++i)
                viewer.AddRow(line1(r.X + i), line2(c2 + i), TFmViewDiff::rkChanged, c2 + i + 1, r.X + i + 1);
            c1 = r.X + r.Range;
            c2 = r.Y + r.Range;
            break;
        }
    }
    while (c1 < n1)
        sameRow();
    // After a sound comparison both cursors end together; any after line left over is shown
    // as added rather than dropped.
    for (; c2 < n2; ++c2)
        viewer.AddRow(std::string_view(), line2(c2), TFmViewDiff::rkAdded, c2 + 1, 0);
    viewer.EndFill();
}

TFmViewDiff* ShowInViewer(TDiffClass& diff, const std::string& title, bool modal, QWidget* owner)
{
    return ShowCompared(diff.Diff, Views(diff.Lines1), Views(diff.Lines2), title, modal, owner);
}

TFmViewDiff* ShowDiffLists(const std::vector<std::string>& list1, const std::vector<std::string>& list2,
                           const std::string& /*path1*/, const std::string& path2, bool modal, QWidget* owner)
{
    TDiff diff;
    return ShowCompared(diff, Views(list1), Views(list2), path2, modal, owner);
}

TFmViewDiff* ShowDiffStreams(std::string_view text1, std::string_view text2, const std::string& /*path1*/,
                             const std::string& path2, QWidget* owner)
{
    TDiff diff;
    return ShowCompared(diff, SplitTextLineViews(text1), SplitTextLineViews(text2), path2, false, owner);
}

TFmViewDiff* ShowDiffStreams(std::istream& stream1, std::istream& stream2, const std::string& path1,
                             const std::string& path2, QWidget* owner)
{
    std::string text1, text2;
    try {
        text1 = ReadAll(stream1);
        text2 = ReadAll(stream2);
    } catch (...) {
        return nullptr;
    }
    return ShowDiffStreams(std::string_view(text1), std::string_view(text2), path1, path2, owner);
}
