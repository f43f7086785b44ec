#include "diff/TDiffClass.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string_view>

#include "diff/EConvertError.h"
#include "diff/EStringListError.h"
#include "diff/TLineIndex.h"
#include "diff/TLineNumbering.h"
#include "diff/TReportLines.h"

namespace {

// A report line in its parts, "Key,index,text".
struct TReportLine {
    std::string_view Keyword;
    std::string_view IndexText;
    std::string_view Text;
};

// False when the first comma of the line is not its fourth character.
bool SplitReportLine(std::string_view line, TReportLine& parts)
{
    if (line.find(',') != 3)
        return false;
    parts.Keyword = line.substr(0, 3);
    const std::string_view rest = line.substr(4);
    const std::size_t comma = rest.find(',');
    parts.IndexText = rest.substr(0, comma);
    parts.Text = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    return true;
}

// A decimal integer (optional sign, then digits) that fits 32 bits, else EConvertError.
long long ParseIndex(std::string_view text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size())
        throw EConvertError(std::string(text));
    long long value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            throw EConvertError(std::string(text));
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<std::int32_t>::max() + 1LL)
            throw EConvertError(std::string(text));
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<std::int32_t>::max())
        throw EConvertError(std::string(text));
    return value;
}

// Pass 1: removes the added lines from target, from the last report line to the first.
// Returns false when a malformed line stops the whole operation; otherwise fills rest with
// the report lines that are left for pass 2.
//
// Well-formed reports name added lines in increasing order, so walking backwards every
// index lies below the previous one and still names the same line of the untouched list:
// such lines are only marked and removed together at the end. An index that breaks this
// order is applied to the list as it stands at that point, as the rule requires.
template <typename TLine, typename TReportText>
bool RemoveAddedLines(std::vector<TLine>& target, const std::vector<TReportText>& report,
                      std::vector<std::string_view>& rest)
{
    // Marked indexes, strictly decreasing: removed together by moving the blocks between them.
    std::vector<std::size_t> marked;
    long long limit = static_cast<long long>(target.size());
    auto compact = [&] {
        if (marked.empty())
            return;
        std::size_t w = marked.back();
        for (std::size_t m = marked.size(); m-- > 0;) {
            const std::size_t from = marked[m] + 1;
            const std::size_t to = m == 0 ? target.size() : marked[m - 1];
            w = static_cast<std::size_t>(std::move(target.begin() + static_cast<std::ptrdiff_t>(from),
                                                   target.begin() + static_cast<std::ptrdiff_t>(to),
                                                   target.begin() + static_cast<std::ptrdiff_t>(w)) -
                                         target.begin());
        }
        target.resize(w);
        marked.clear();
    };

    std::vector<char> keep(report.size(), 1);
    try {
        TReportLine parts;
        for (std::size_t n = report.size(); n-- > 0;) {
            if (!SplitReportLine(report[n], parts)) {
                compact();
                return false;
            }
            if (parts.Keyword != "Add")
                continue;
            const long long index = ParseIndex(parts.IndexText);
            if (index >= 0 && index < limit) {
                marked.push_back(static_cast<std::size_t>(index));
            } else {
                compact();
                if (index < 0 || index >= static_cast<long long>(target.size()))
                    throw EStringListError(index);
                target.erase(target.begin() + index);
            }
            limit = index;
            keep[n] = 0;
        }
    } catch (...) {
        compact();
        throw;
    }
    compact();
    for (std::size_t n = 0; n < report.size(); ++n)
        if (keep[n])
            rest.emplace_back(report[n]);
    return true;
}

// Pass 2: inserts the deleted lines and puts back the old text of modified lines, in
// before-text order. The result is built by moving the untouched lines of target across
// as the indexes grow; an index below the part already built is applied in place.
template <typename TLine>
void RestoreLines(std::vector<TLine>& target, const std::vector<std::string_view>& rest)
{
    std::vector<TLine> out;
    out.reserve(target.size() + rest.size());
    std::size_t next = 0; // first line of target not yet moved to out
    auto count = [&] { return static_cast<long long>(out.size() + (target.size() - next)); };
    auto moveUpTo = [&](long long index) {
        if (static_cast<long long>(out.size()) >= index)
            return;
        const std::size_t n = static_cast<std::size_t>(index) - out.size();
        out.insert(out.end(), std::make_move_iterator(target.begin() + static_cast<std::ptrdiff_t>(next)),
                   std::make_move_iterator(target.begin() + static_cast<std::ptrdiff_t>(next + n)));
        next += n;
    };
    auto finish = [&] {
        out.insert(out.end(), std::make_move_iterator(target.begin() + static_cast<std::ptrdiff_t>(next)),
                   std::make_move_iterator(target.end()));
        next = target.size();
        target.swap(out);
    };

    try {
        TReportLine parts;
        for (std::string_view line : rest) {
            if (!SplitReportLine(line, parts))
                break;
            const long long index = ParseIndex(parts.IndexText);
            const bool isDel = parts.Keyword == "Del";
            if (!isDel && parts.Keyword != "Mdf")
                break;
            if (index < 0 || index > count() || (!isDel && index == count()))
                throw EStringListError(index);
            if (index >= static_cast<long long>(out.size())) {
                moveUpTo(index);
                out.emplace_back(parts.Text);
                if (!isDel)
                    ++next; // the replaced line
            } else if (isDel) {
                out.emplace(out.begin() + index, parts.Text);
            } else {
                out[static_cast<std::size_t>(index)] = parts.Text;
            }
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

std::vector<std::string_view> Views(const std::vector<std::string>& lines)
{
    return std::vector<std::string_view>(lines.begin(), lines.end());
}

} // namespace

TDiffClass::TDiffClass(TStrings source1, TStrings source2)
    : Lines1(std::move(source1)), Lines2(std::move(source2))
{
}

namespace {

template <typename TLines>
bool CompareLines(TDiff& diff, const TLines& lines1, const TLines& lines2)
{
    constexpr std::size_t maxLines = std::numeric_limits<std::int32_t>::max();
    if (lines1.size() > maxLines || lines2.size() > maxLines)
        throw std::length_error("too many lines to compare");
    std::vector<std::uint32_t> numbers1;
    std::vector<std::uint32_t> numbers2;
    TLineNumbering::NumberForCompare(lines1, lines2, numbers1, numbers2);
    // A text without lines still gets an array (of no entries), so that the engine records
    // every line of the other text as added or deleted.
    static const std::uint32_t none = 0;
    return diff.Execute(numbers1.empty() ? &none : numbers1.data(),
                        numbers2.empty() ? &none : numbers2.data(),
                        static_cast<std::int32_t>(lines1.size()),
                        static_cast<std::int32_t>(lines2.size()));
}

} // namespace

bool TDiffClass::Compare(TDiff& diff, const std::vector<std::string_view>& lines1,
                         const std::vector<std::string_view>& lines2)
{
    return CompareLines(diff, lines1, lines2);
}

bool TDiffClass::Compare(TDiff& diff, const TLineIndex& lines1, const TLineIndex& lines2)
{
    return CompareLines(diff, lines1, lines2);
}

bool TDiffClass::Execute()
{
    return Compare(Diff, Views(Lines1), Views(Lines2));
}

void TDiffClass::BuildReport(TStrings& report)
{
    Execute();
    report.clear();
    TReportLines::ForEach(Diff, Lines1, Lines2,
                          [&](std::string_view line) { report.emplace_back(line); });
}

TDiffClass::TStrings TDiffClass::BuildReport()
{
    TStrings report;
    BuildReport(report);
    return report;
}

bool TDiffClass::ForEachRestoredLine(const TLineIndex& target, const std::vector<std::string_view>& report,
                                     const std::function<bool(std::string_view)>& emit)
{
    // The report read whole first: only one in the order reports are written qualifies.
    struct TEdit {
        bool Added;
        bool Deleted;
        long long Index;
        std::string_view Text;
    };
    std::vector<TEdit> edits;
    edits.reserve(report.size());
    long long lastAdded = -1, lastRestored = -1;
    try {
        TReportLine parts;
        for (std::string_view line : report) {
            if (!SplitReportLine(line, parts))
                return false;
            const bool added = parts.Keyword == "Add";
            const bool deleted = parts.Keyword == "Del";
            if (!added && !deleted && parts.Keyword != "Mdf")
                return false;
            const long long index = ParseIndex(parts.IndexText);
            long long& last = added ? lastAdded : lastRestored;
            if (index <= last || (added && index >= static_cast<long long>(target.size())))
                return false;
            last = index;
            edits.push_back({added, deleted, index, parts.Text});
        }
    } catch (const EConvertError&) {
        return false;
    }
    const long long kept = static_cast<long long>(target.size()) -
                           std::count_if(edits.begin(), edits.end(), [](const TEdit& e) { return e.Added; });
    // Each restored line must land where the lines before it leave room.
    long long built = 0, left = kept;
    for (const TEdit& e : edits) {
        if (e.Added)
            continue;
        left -= e.Index - built;
        if (left < 0 || (!e.Deleted && left == 0))
            return false;
        built = e.Index + 1;
        left -= e.Deleted ? 0 : 1;
    }

    // The target's lines that stay (those not added), in order, between the restored ones.
    std::vector<std::size_t> addedAt;
    for (const TEdit& e : edits)
        if (e.Added)
            addedAt.push_back(static_cast<std::size_t>(e.Index));
    std::size_t next = 0, skip = 0;
    auto nextKept = [&]() -> std::string_view {
        while (skip < addedAt.size() && addedAt[skip] == next) {
            ++skip;
            ++next;
        }
        return target[next++];
    };
    long long at = 0;
    for (const TEdit& e : edits) {
        if (e.Added)
            continue;
        for (; at < e.Index; ++at)
            if (!emit(nextKept()))
                return true;
        if (!e.Deleted)
            nextKept(); // the line the old text replaces
        if (!emit(e.Text))
            return true;
        ++at;
    }
    for (; at < built + left; ++at)
        if (!emit(nextKept()))
            return true;
    return true;
}

void TDiffClass::ApplyReport(TStrings& target, const TStrings& report)
{
    std::vector<std::string_view> rest;
    if (RemoveAddedLines(target, report, rest))
        RestoreLines(target, rest);
}

void TDiffClass::ApplyReport(std::vector<std::string_view>& target, const std::vector<std::string_view>& report)
{
    std::vector<std::string_view> rest;
    if (RemoveAddedLines(target, report, rest))
        RestoreLines(target, rest);
}
