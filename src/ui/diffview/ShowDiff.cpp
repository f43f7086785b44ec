/*
 * Turns lines, strings or streams into two whole texts and hands them to ShowDiffTexts, which
 * builds, fills, compares and shows one TFmViewDiff. Lines are joined with an LF after each, and
 * streams are rewound and read whole. Every entry point titles the after side through TitlesOf. A
 * modal call runs a local event loop until the window is destroyed; a modeless one returns the
 * window at once.
 */
#include "ui/diffview/ShowDiff.h"

#include "diff/TDiffClass.h"
#include "ui/diffview/TFmViewDiff.h"
#include "ui/diffview/TFrmView.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <istream>
#include <iterator>

namespace {

// Finds the main window by class name among the top-level widgets; nullptr when none inherits
// TFmMain.
QWidget* MainWindow()
{
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget* w : tops)
        if (w->inherits("TFmMain"))
            return w;
    return nullptr;
}

std::string Joined(const std::vector<std::string>& lines)
{
    // Counts each line plus its LF first, so the text is allocated once.
    std::size_t bytes = 0;
    for (const std::string& l : lines)
        bytes += l.size() + 1;
    std::string text;
    text.reserve(bytes);
    for (const std::string& l : lines)
        text.append(l).push_back('\n');
    return text;
}

std::string ReadAll(std::istream& s)
{
    // Clears the flags left by earlier reads so the seek to the start can succeed.
    s.clear();
    s.seekg(0, std::ios::beg);
    return std::string(std::istreambuf_iterator<char>(s), std::istreambuf_iterator<char>());
}

TDiffTitles TitlesOf(const std::string& path2)
{
    // The path is both the after title and the file name that picks the syntax; the caption stays
    // empty.
    return TDiffTitles{path2, std::string(), path2};
}

} // namespace

std::string DiffCaption(const std::string& path, const std::string& older, const std::string& newer)
{
    const std::size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name + ": " + older + " <-> " + newer;
}

TFmViewDiff* ShowDiffTexts(std::string text1, std::string text2, const TDiffTitles& titles, bool modal,
                           QWidget* owner)
{
    QPointer<TFmViewDiff> w = new TFmViewDiff(owner ? owner : MainWindow());
    try {
        w->LeftView()->SetFileName(QStringLiteral("[Before Change] "));
        w->RightView()->SetFileName(QStringLiteral("[After Change] ") + QString::fromStdString(titles.AfterPath));
        w->SetTexts(std::move(text1), std::move(text2));
        w->SetCaption(QString::fromStdString(titles.Caption),
                      QFileInfo(QString::fromStdString(titles.FileName)).fileName());
        w->Compare();
        if (modal) {
            w->setWindowModality(Qt::ApplicationModal);
            w->show();
            QEventLoop loop;
            QObject::connect(w.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
            // Returns only after the window is destroyed, so no pointer to it is handed back.
            loop.exec();
            return nullptr;
        }
        w->show();
        return w.data();
    } catch (...) {
        // A throw while the window is being filled deletes the window, and the caller gets
        // nullptr.
        delete w.data();
        return nullptr;
    }
}

TFmViewDiff* ShowInViewer(TDiffClass& diff, const std::string& title, bool modal, QWidget* owner)
{
    return ShowDiffTexts(Joined(diff.Lines1), Joined(diff.Lines2), TitlesOf(title), modal, owner);
}

TFmViewDiff* ShowDiffLists(const std::vector<std::string>& list1, const std::vector<std::string>& list2,
                           const std::string& /*path1*/, const std::string& path2, bool modal, QWidget* owner)
{
    return ShowDiffTexts(Joined(list1), Joined(list2), TitlesOf(path2), modal, owner);
}

TFmViewDiff* ShowDiffStreams(std::string_view text1, std::string_view text2, const std::string& /*path1*/,
                             const std::string& path2, QWidget* owner)
{
    return ShowDiffTexts(std::string(text1), std::string(text2), TitlesOf(path2), false, owner);
}

TFmViewDiff* ShowDiffStreams(std::istream& stream1, std::istream& stream2, const std::string& /*path1*/,
                             const std::string& path2, QWidget* owner)
{
    std::string text1, text2;
    // A stream that throws while being read gives nullptr, and no window opens.
    try {
        text1 = ReadAll(stream1);
        text2 = ReadAll(stream2);
    } catch (...) {
        return nullptr;
    }
    return ShowDiffTexts(std::move(text1), std::move(text2), TitlesOf(path2), false, owner);
}
