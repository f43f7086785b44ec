/*
 * Produces unified-diff text from two texts. Both are split into lines that keep their LF and
 * compared with TDiffClass::Compare, the comparison records become blocks of replaced lines, and
 * blocks close enough to share context are grouped into hunks. Header writes the two name lines.
 * Hunks appends the hunks to out, or returns false and writes nothing when the comparison gives no
 * records. With colour, headers and changed lines are wrapped in terminal escape sequences.
 */
#include "diff/TUnifiedDiff.h"

#include "diff/TDiff.h"
#include "diff/TDiffClass.h"

#include <algorithm>
#include <vector>

namespace {

// The lines of a text, each with its LF (the last may have none).
std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // Keeping the LF lets Line spot a last line without one, so "b" and "b\n" compare as
        // different lines; "a\nb" gives "a\n" and "b".
        end = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    return lines;
}

// A run of changed lines: [Old1, Old2) of the before text replaced by [New1, New2).
struct TBlock {
    size_t Old1, Old2, New1, New2;
};

const char* const Red = "\033[31m";
const char* const Green = "\033[32m";
const char* const Cyan = "\033[36m";
const char* const Bold = "\033[1m";
const char* const Reset = "\033[m";

void Range(std::string& out, size_t start, size_t count)
{
    // A range of no lines names the line before it.
    out += std::to_string(count == 0 ? start : start + 1);
    if (count != 1)
        out += "," + std::to_string(count);
}

void Line(std::string& out, char sign, std::string_view line, const char* colour)
{
    if (colour)
        out += colour;
    out += sign;
    // The reset goes before the LF so that the colour never spans the line end.
    if (!line.empty() && line.back() == '\n') {
        out.append(line.data(), line.size() - 1);
        if (colour)
            out += Reset;
        out += '\n';
    } else {
        out += line;
        if (colour)
            out += Reset;
        out += "\n\\ No newline at end of file\n";
    }
}

} // namespace

std::string TUnifiedDiff::Header(const std::string& beforeName, const std::string& afterName, bool colour)
{
    const std::string b = colour ? Bold : "", r = colour ? Reset : "";
    return b + "--- " + beforeName + r + "\n" + b + "+++ " + afterName + r + "\n";
}

bool TUnifiedDiff::Hunks(std::string_view before, std::string_view after, const TOptions& options, std::string& out)
{
    const auto lines1 = Lines(before);
    const auto lines2 = Lines(after);
    TDiff diff;
    TDiffClass::Compare(diff, lines1, lines2);

    // The records as blocks, adjacent ones joined.
    std::vector<TBlock> blocks;
    // The records give a delete no position in the after text, so it is derived from X and the
    // lines added and deleted before it; after an add of 2 lines, a delete at X=5 maps to new
    // index 7.
    long delta = 0; // new index minus old index after the records so far
    for (const TChangeRec& c : diff.ChangeList()) {
        const size_t x = static_cast<size_t>(c.X), r = static_cast<size_t>(c.Range);
        TBlock b{};
        switch (c.Kind) {
        case ckAdd:
            b = {x, x, static_cast<size_t>(c.Y), static_cast<size_t>(c.Y) + r};
            delta += static_cast<long>(r);
            break;
        case ckDelete:
            b = {x, x + r, static_cast<size_t>(static_cast<long>(x) + delta),
                 static_cast<size_t>(static_cast<long>(x) + delta)};
            delta -= static_cast<long>(r);
            break;
        default:
            b = {x, x + r, static_cast<size_t>(c.Y), static_cast<size_t>(c.Y) + r};
            break;
        }
        // Only a block whose old and new starts both meet the previous block's ends is merged, as
        // when a delete is directly followed by an add at the same place.
        if (!blocks.empty() && blocks.back().Old2 == b.Old1 && blocks.back().New2 == b.New1) {
            blocks.back().Old2 = b.Old2;
            blocks.back().New2 = b.New2;
        } else {
            blocks.push_back(b);
        }
    }
    if (blocks.empty())
        return false;

    // A negative context counts as zero.
    const size_t context = static_cast<size_t>(std::max(0, options.Context));
    const char* red = options.Colour ? Red : nullptr;
    const char* green = options.Colour ? Green : nullptr;
    size_t first = 0;
    while (first < blocks.size()) {
        // The blocks of one hunk: the unchanged lines between them at most twice the context.
        size_t last = first;
        // Blocks whose gap of unchanged lines is at most twice the context share a hunk. With
        // context 3, a gap of 6 joins and a gap of 7 starts a new hunk.
        while (last + 1 < blocks.size() && blocks[last + 1].Old1 - blocks[last].Old2 <= 2 * context)
            ++last;
        // The context is clipped at the start and end of the text. The new range moves by the same
        // amount, since the lines around a block are unchanged in both texts.
        const size_t lead = std::min(context, blocks[first].Old1);
        const size_t old1 = blocks[first].Old1 - lead, new1 = blocks[first].New1 - lead;
        const size_t trail = std::min(context, lines1.size() - blocks[last].Old2);
        const size_t old2 = blocks[last].Old2 + trail, new2 = blocks[last].New2 + trail;
        if (options.Colour)
            out += Cyan;
        out += "@@ -";
        Range(out, old1, old2 - old1);
        out += " +";
        Range(out, new1, new2 - new1);
        out += " @@";
        if (options.Colour)
            out += Reset;
        out += '\n';
        size_t o = old1;
        for (size_t b = first; b <= last; ++b) {
            for (; o < blocks[b].Old1; ++o)
                Line(out, ' ', lines1[o], nullptr);
            for (size_t k = blocks[b].Old1; k < blocks[b].Old2; ++k)
                Line(out, '-', lines1[k], red);
            for (size_t k = blocks[b].New1; k < blocks[b].New2; ++k)
                Line(out, '+', lines2[k], green);
            o = blocks[b].Old2;
        }
        for (; o < old2; ++o)
            Line(out, ' ', lines1[o], nullptr);
        first = last + 1;
    }
    return true;
}
