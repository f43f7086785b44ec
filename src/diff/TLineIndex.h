// The lines of a text as the offsets where they begin: four bytes a line (eight for texts
// of 4 GiB or more) instead of a view of sixteen, for comparing large texts in place. A
// line is what SplitTextLineViews gives: it ends at CR, LF or CR LF, a last line without
// line end still counts, and a NUL character ends the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class TLineIndex {
public:
    // Indexes text, which must outlive the index.
    explicit TLineIndex(std::string_view text);

    std::size_t size() const { return FCount; }
    bool empty() const { return FCount == 0; }

    // Line i without its line end.
    std::string_view operator[](std::size_t i) const
    {
        std::size_t begin, next;
        if (FWide.empty()) {
            begin = FStarts[i];
            next = FStarts[i + 1];
        } else {
            begin = FWide[i];
            next = FWide[i + 1];
        }
        // Take the line end off: LF, CR LF or CR (a CR always ends a line, so a CR before
        // a final LF belongs to the line end).
        if (next > begin && FText[next - 1] == '\n')
            --next;
        if (next > begin && FText[next - 1] == '\r')
            --next;
        return FText.substr(begin, next - begin);
    }

private:
    std::string_view FText;
    std::size_t FCount = 0;
    // Where each line begins, then where the line after the last would begin (the end of
    // the last line end, or where the text stops).
    std::vector<std::uint32_t> FStarts;
    std::vector<std::uint64_t> FWide;
};
