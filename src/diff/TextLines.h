// Text split into lines and joined again, the way a list of lines reads and writes text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A line ends at CR, at LF or at CR LF; a last line without line end still counts; a line
// end at the very end adds no empty line; a NUL character ends the text.
std::vector<std::string> SplitTextLines(std::string_view text);

// The same split without copying: views into text (which must outlive them).
std::vector<std::string_view> SplitTextLineViews(std::string_view text);

// Every line followed by CR LF.
std::string JoinTextLines(const std::vector<std::string>& lines);
