// Opening the built-in difference viewer on two texts. The before text is the older version
// and is shown on the left, the after text the newer one, on the right.
//
// Each routine opens a new TFmViewDiff on the two texts, titles the right side
// "[After Change] " followed by the after path (the left side reads "[Before Change] "),
// shows it and lets it compare the texts on a worker thread; the rows appear when the
// comparison is done. The window frees itself when closed. A failed comparison closes the
// window without a message.
//
// owner: the window the viewer belongs to; nullptr picks the program's main window (TFmMain)
// when there is one. A modeless viewer is returned (still open); a modal one has been closed
// by the time the call returns, and nullptr comes back.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

class QWidget;
class TDiffClass;
class TFmViewDiff;

// What a viewer says about its texts: the right side's title follows "[After Change] ";
// the caption names the file and the versions ("main.c: check-in 12 Dec 2026 17:20 <->
// working file"); the file name chooses the syntax colours.
struct TDiffTitles {
    std::string AfterPath;
    std::string Caption;
    std::string FileName;
};

// "<name of path>: <older> <-> <newer>", for example "main.c: check-in 12 Dec 2026 17:20:05
// <-> working file".
std::string DiffCaption(const std::string& path, const std::string& older, const std::string& newer);

// Two whole texts, kept as they are: Save Left and Save Right write these very bytes.
TFmViewDiff* ShowDiffTexts(std::string text1, std::string text2, const TDiffTitles& titles, bool modal,
                           QWidget* owner = nullptr);

// Compares diff.Lines1 with diff.Lines2 and shows them; the right side's title is
// "[After Change] " + title.
TFmViewDiff* ShowInViewer(TDiffClass& diff, const std::string& title, bool modal, QWidget* owner = nullptr);

// Two lists of lines (joined with LF line ends). path1 is not shown; path2 follows
// "[After Change] ".
TFmViewDiff* ShowDiffLists(const std::vector<std::string>& list1, const std::vector<std::string>& list2,
                           const std::string& path1, const std::string& path2, bool modal,
                           QWidget* owner = nullptr);

// Two whole texts (for example two versions from the history); always modeless. With empty
// paths the right side's title is "[After Change] " alone.
TFmViewDiff* ShowDiffStreams(std::string_view text1, std::string_view text2, const std::string& path1,
                             const std::string& path2, QWidget* owner = nullptr);
// The same for two streams, read from their beginning to the end.
TFmViewDiff* ShowDiffStreams(std::istream& stream1, std::istream& stream2, const std::string& path1,
                             const std::string& path2, QWidget* owner = nullptr);
