// The difference report as the repository stores it: made from two files (or texts) and
// applied to the newer text to rebuild the older one.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Compares the before file fileName1 with the after file fileName2 and returns in reportText
// the report that turns the after text back into the before text (report lines joined by
// CR LF, one after the last line; empty when the texts compare equal). Returns true; a file
// that cannot be opened or read raises platform::EFileError.
bool MakeDiffReport(const std::string& fileName1, const std::string& fileName2,
                    std::string& reportText);

// The same, handing each report line (without its line end) to emit as it is made, so that
// a large report is never held whole.
void EmitDiffReport(const std::string& fileName1, const std::string& fileName2,
                    const std::function<void(std::string_view)>& emit);

// The same from the two texts already in memory.
std::string MakeDiffReportFromText(std::string_view before, std::string_view after);

// Splits reportText into lines and applies them to lines (version n), which becomes the
// earlier version. Errors of the report (EConvertError, EStringListError) reach the caller.
void RestoreFromReport(std::vector<std::string>& lines, const std::string& reportText);
