// Compares two texts held as lists of lines with the engine TDiff, builds the difference
// report that turns the after text (Lines2) back into the before text (Lines1), and applies
// such a report.
//
// Report lines, one per changed line, in record order and inside a record in line order:
//   "Add,%d,%s"  index in Lines2 of an added line, that line
//   "Del,%d,%s"  index in Lines1 of a deleted line, that line
//   "Mdf,%d,%s"  index in Lines1 of a modified line, its text in Lines1 (the old text)
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "diff/TDiff.h"

class TLineIndex;

class TDiffClass {
public:
    using TStrings = std::vector<std::string>;

    TDiffClass() = default;
    // Lines1 gets source1 (the before text), Lines2 source2 (the after text).
    TDiffClass(TStrings source1, TStrings source2);
    TDiffClass(const TDiffClass&) = delete;
    TDiffClass& operator=(const TDiffClass&) = delete;

    TStrings Lines1; // the before text, one entry per line
    TStrings Lines2; // the after text
    TDiff Diff;      // the engine; its records describe Lines1 -> Lines2

    // Numbers the lines (equal numbers exactly for byte-equal lines) and runs Diff on them.
    // When one text has no lines, every line of the other is recorded as added or deleted.
    // Returns false only when the search gave up (no records then).
    bool Execute();

    // Numbers the lines of the two texts and runs diff on the numbers (what Execute does
    // for Lines1 and Lines2), for callers that hold the lines elsewhere.
    static bool Compare(TDiff& diff, const std::vector<std::string_view>& lines1,
                        const std::vector<std::string_view>& lines2);
    static bool Compare(TDiff& diff, const TLineIndex& lines1, const TLineIndex& lines2);

    // Runs Execute and replaces the contents of report by the report lines.
    void BuildReport(TStrings& report);
    TStrings BuildReport();

    // Edits target (the after text) in place into the before text by the report. Stops
    // quietly at a line whose first comma is not its fourth character (in the first pass,
    // the removal of added lines from the last report line to the first, the whole operation
    // stops; in the second pass the rest of it) and at an unknown keyword in the second pass.
    // Throws EConvertError for an index that is not a decimal number and EStringListError
    // for an index outside target; target then keeps the edits made so far.
    static void ApplyReport(TStrings& target, const TStrings& report);
    // The same on views of lines: the texts they point into (and the report's) must outlive
    // target. Moving views instead of strings makes long chains of reports cheap.
    static void ApplyReport(std::vector<std::string_view>& target, const std::vector<std::string_view>& report);

    // For a report in the order reports are made (added lines, and deleted and modified ones,
    // each in increasing index, every line well-formed and inside the text): calls emit for
    // every line that applying the report to target gives, in order, until emit returns
    // false, and returns true; no list of the lines is built. Returns false, having called
    // emit for nothing, for any other report: ApplyReport then says what it gives.
    static bool ForEachRestoredLine(const TLineIndex& target, const std::vector<std::string_view>& report,
                                    const std::function<bool(std::string_view)>& emit);
};
