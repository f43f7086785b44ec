// Opening the built-in difference viewer on two texts. The before text is the older version
// and is shown on the left, the after text the newer one, on the right.
//
// Each routine compares the texts (processing pending window events now and then, so that a
// long comparison keeps the program responsive), fills a new TFmViewDiff with the aligned
// rows, titles the right side "[After Change] " followed by the after path (the left side
// reads "[Before Change] "), and shows it. The window frees itself when closed. Any error
// while building or filling it is swallowed: nothing is shown and nullptr comes back.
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
class TDiff;
class TDiffClass;
class TFmViewDiff;

// Compares diff.Lines1 with diff.Lines2 (running diff.Execute) and shows them; the right
// side's title is "[After Change] " + title.
TFmViewDiff* ShowInViewer(TDiffClass& diff, const std::string& title, bool modal, QWidget* owner = nullptr);

// Two lists of lines (for example the stored copy and the working file, loaded by the
// caller). path1 is not shown; path2 follows "[After Change] ".
TFmViewDiff* ShowDiffLists(const std::vector<std::string>& list1, const std::vector<std::string>& list2,
                           const std::string& path1, const std::string& path2, bool modal,
                           QWidget* owner = nullptr);

// Two whole texts (for example two versions from the history), split into lines the way
// SplitTextLines does; always modeless. With empty paths the right side's title is
// "[After Change] " alone.
TFmViewDiff* ShowDiffStreams(std::string_view text1, std::string_view text2, const std::string& path1,
                             const std::string& path2, QWidget* owner = nullptr);
// The same for two streams, read from their beginning to the end.
TFmViewDiff* ShowDiffStreams(std::istream& stream1, std::istream& stream2, const std::string& path1,
                             const std::string& path2, QWidget* owner = nullptr);

// Fills viewer (BeginFill ... EndFill) with the aligned rows of the records of diff over the two
// texts. compared: the result of the comparison; when the search gave up, the texts are shown
// as changed line pairs and the rest of the longer text as added or deleted lines.
void FillViewer(TFmViewDiff& viewer, const TDiff& diff, bool compared, const std::vector<std::string_view>& lines1,
                const std::vector<std::string_view>& lines2);
