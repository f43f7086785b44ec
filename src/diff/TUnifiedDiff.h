// A unified difference of two texts, as the tools of the trade print it: hunks headed
// "@@ -l,s +l,s @@", changed lines with '-' and '+', N lines of context around them (hunks
// whose context would touch are one), "\ No newline at end of file" after a last line
// without line end. Lines end at LF; a CR before it belongs to the line.
#pragma once

#include <string>
#include <string_view>

class TUnifiedDiff {
public:
    struct TOptions {
        int Context = 3;
        bool Colour = false; // ANSI colours: hunk headers cyan, removed lines red, added green
    };

    // Appends the hunks to out; false (nothing appended) when the texts are equal.
    static bool Hunks(std::string_view before, std::string_view after, const TOptions& options, std::string& out);

    // The two header lines "--- <name>" and "+++ <name>" (bold with colours).
    static std::string Header(const std::string& beforeName, const std::string& afterName, bool colour);
};
