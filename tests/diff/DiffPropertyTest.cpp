// Seeded random text pairs: the records are well-formed and minimal (as many added plus
// deleted lines as a longest common subsequence allows), the common lines they leave are
// equal, and the report rebuilds the before text. Each pair is compared three ways: as
// ordinary comparisons run (the whole sequences searched), with the lines without a
// partner dropped first, and with a small cost cap on top (then the records need not be
// minimal, but must still be sound).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "DiffSampleTexts.h"
#include "DiffTestSupport.h"
#include "diff/DiffReport.h"
#include "diff/TDiffClass.h"
#include "diff/TextLines.h"

namespace {

using TLines = std::vector<std::string>;

// Length of a longest common subsequence, by the plain dynamic program (on line numbers,
// which keeps the large pairs quick).
int LcsLength(const TLines& a, const TLines& b)
{
    std::unordered_map<std::string, int> numbers;
    auto number = [&](const TLines& lines) {
        std::vector<int> out;
        for (const auto& l : lines)
            out.push_back(numbers.emplace(l, static_cast<int>(numbers.size())).first->second);
        return out;
    };
    const std::vector<int> x = number(a), y = number(b);
    std::vector<int> prev(y.size() + 1, 0);
    std::vector<int> cur(y.size() + 1, 0);
    for (std::size_t i = 1; i <= x.size(); ++i) {
        for (std::size_t j = 1; j <= y.size(); ++j)
            cur[j] = x[i - 1] == y[j - 1] ? prev[j - 1] + 1 : std::max(prev[j], cur[j - 1]);
        std::swap(prev, cur);
    }
    return prev[y.size()];
}

TLines RandomLines(std::mt19937& rng, int maxLength, int alphabet)
{
    const int length = std::uniform_int_distribution<int>(0, maxLength)(rng);
    std::uniform_int_distribution<int> letter(0, alphabet - 1);
    TLines lines;
    for (int i = 0; i < length; ++i)
        lines.push_back(std::string(1, static_cast<char>('a' + letter(rng))));
    return lines;
}

// The after text made from the before text by a few random edits, as real changes look.
TLines Edited(std::mt19937& rng, const TLines& before, int alphabet)
{
    TLines after = before;
    const int edits = std::uniform_int_distribution<int>(0, 6)(rng);
    std::uniform_int_distribution<int> letter(0, alphabet - 1);
    for (int e = 0; e < edits; ++e) {
        const int op = std::uniform_int_distribution<int>(0, 2)(rng);
        const auto pos = std::uniform_int_distribution<std::size_t>(0, after.size())(rng);
        const std::string line(1, static_cast<char>('a' + letter(rng)));
        if (op == 0 || after.empty())
            after.insert(after.begin() + static_cast<long>(pos), line);
        else if (pos < after.size() && op == 1)
            after.erase(after.begin() + static_cast<long>(pos));
        else if (pos < after.size())
            after[pos] = line;
    }
    return after;
}

// How a pair is compared: the engine's own limits, the reduced search for every unequal
// pair, or that with a cost cap of a few steps.
enum TMode { mdOrdinary, mdReduced, mdCapped };

// Checks one pair; returns a description of the first fault, empty when all holds.
// extra, when given, receives how many more lines the records change than the fewest
// possible.
std::string Check(const TLines& before, const TLines& after, TMode mode = mdOrdinary,
                  long long* extra = nullptr)
{
    TDiffClass dc(before, after);
    if (mode == mdReduced)
        dc.Diff.SetLimits(0, 0);
    else if (mode == mdCapped)
        dc.Diff.SetLimits(3, 0);
    if (!dc.Execute())
        return "Execute failed";

    // Records in order and inside the texts; the lines between them are equal; the
    // cursors of the walk end at the ends of both texts.
    long long changed = 0;
    std::int32_t c1 = 0, c2 = 0;
    for (int i = 0; i < dc.Diff.ChangeCount(); ++i) {
        const TChangeRec r = dc.Diff.Changes(i);
        if (r.Range < 1 || r.X < c1)
            return "record " + std::to_string(i) + " out of order";
        while (c1 < r.X) {
            if (c2 >= static_cast<std::int32_t>(after.size()) || before[c1] != after[c2])
                return "unequal common line before record " + std::to_string(i);
            ++c1;
            ++c2;
        }
        switch (r.Kind) {
        case ckAdd:
            if (r.Y != c2 || r.Y + r.Range > static_cast<std::int32_t>(after.size()))
                return "added run " + std::to_string(i) + " misplaced";
            c2 = r.Y + r.Range;
            changed += r.Range;
            break;
        case ckDelete:
            if (r.X + r.Range > static_cast<std::int32_t>(before.size()))
                return "deleted run " + std::to_string(i) + " outside the text";
            c1 = r.X + r.Range;
            changed += r.Range;
            break;
        case ckModify:
            if (r.Y != c2 || r.X + r.Range > static_cast<std::int32_t>(before.size()) ||
                r.Y + r.Range > static_cast<std::int32_t>(after.size()))
                return "modified run " + std::to_string(i) + " misplaced";
            c1 = r.X + r.Range;
            c2 = r.Y + r.Range;
            changed += 2LL * r.Range;
            break;
        }
    }
    while (c1 < static_cast<std::int32_t>(before.size()) &&
           c2 < static_cast<std::int32_t>(after.size())) {
        if (before[c1] != after[c2])
            return "unequal common line after the last record";
        ++c1;
        ++c2;
    }
    if (c1 != static_cast<std::int32_t>(before.size()) ||
        c2 != static_cast<std::int32_t>(after.size()))
        return "the walk does not end at both ends";

    const long long minimal = static_cast<long long>(before.size() + after.size()) -
                              2LL * LcsLength(before, after);
    if (extra)
        *extra = changed - minimal;
    if (changed < minimal || (changed != minimal && !dc.Diff.CostCapped()))
        return "not minimal: " + std::to_string(changed) + " changed lines, minimum " +
               std::to_string(minimal);

    TLines target = after;
    TDiffClass::ApplyReport(target, dc.BuildReport());
    if (target != before)
        return "the report does not rebuild the before text";

    TLines restored = after;
    RestoreFromReport(restored, MakeDiffReportFromText(JoinTextLines(before), JoinTextLines(after)));
    if (restored != before)
        return "the report text does not rebuild the before text";
    return {};
}

std::string Show(const TLines& lines)
{
    std::string s;
    for (const auto& l : lines)
        s += l;
    return s.empty() ? "(none)" : s;
}

TEST(DiffProperty, RandomPairs)
{
    std::mt19937 rng(20240611);
    for (int alphabet : {1, 2, 3, 5, 26}) {
        for (int n = 0; n < 1500; ++n) {
            const TLines before = RandomLines(rng, 24, alphabet);
            const TLines after =
                n % 2 == 0 ? RandomLines(rng, 24, alphabet) : Edited(rng, before, alphabet);
            for (TMode mode : {mdOrdinary, mdReduced, mdCapped})
                ASSERT_EQ(Check(before, after, mode), "")
                    << "mode " << mode << " before " << Show(before) << " after " << Show(after);
        }
    }
}

TEST(DiffProperty, LongerPairs)
{
    std::mt19937 rng(77);
    for (int alphabet : {2, 4, 40}) {
        for (int n = 0; n < 40; ++n) {
            const TLines before = RandomLines(rng, 300, alphabet);
            TLines after = Edited(rng, before, alphabet);
            for (int k = 0; k < 5; ++k)
                after = Edited(rng, after, alphabet);
            if (n % 4 == 0)
                after = RandomLines(rng, 300, alphabet);
            for (TMode mode : {mdOrdinary, mdReduced, mdCapped})
                ASSERT_EQ(Check(before, after, mode), "")
                    << "mode " << mode << " alphabet " << alphabet << " pair " << n;
        }
    }
}

// Texts where dropping lines matters: mostly unique lines with a few repeats, every second
// line replaced, replaced in blocks, nothing in common, and the same lines shuffled.
TEST(DiffProperty, ManyUniqueLines)
{
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        sample::TRandom rng(seed);
        int serial = 0;
        const int length = 1 + rng.Below(400);
        const TLines before = sample::Text(rng, length, 0, serial);
        TLines after;
        switch (seed % 5) {
        case 0: // every second line replaced
            after = before;
            for (std::size_t i = 1; i < after.size(); i += 2)
                after[i] = sample::Line(rng, 0, serial);
            break;
        case 1: // half of the lines changed in blocks
            after = sample::Edited(rng, before, 0.5, 8, 0, serial);
            break;
        case 2: // nothing in common
            after = sample::Text(rng, 1 + rng.Below(400), 0, serial);
            break;
        case 3: // the same lines in another order
            after = before;
            for (std::size_t i = after.size(); i > 1; --i)
                std::swap(after[i - 1], after[static_cast<std::size_t>(rng.Below(static_cast<int>(i)))]);
            break;
        default: // a few scattered edits
            after = sample::Edited(rng, before, 0.03, 4, 0, serial);
            break;
        }
        for (TMode mode : {mdOrdinary, mdReduced, mdCapped})
            ASSERT_EQ(Check(before, after, mode), "") << "mode " << mode << " seed " << seed;
    }
}

// Past the budget of the whole search: a large half-changed text and a large shuffled one
// with the engine's own limits. The first stays minimal; the second reaches the cost cap,
// and its edit script may then be a little longer than the shortest, but not much.
TEST(DiffProperty, LargeInputsBeyondTheBudget)
{
    sample::TRandom rng(4242);
    int serial = 0;
    const TLines before = sample::Text(rng, 12000, 0, serial);
    TLines half = before;
    for (std::size_t i = 0; i < half.size(); i += 2)
        half[i] = sample::Line(rng, 0, serial);
    ASSERT_GT(12000LL * 24000, TDiff::EXACT_BUDGET);
    EXPECT_EQ(Check(before, half), "");

    TLines shuffled = before;
    for (std::size_t i = shuffled.size(); i > 1; --i)
        std::swap(shuffled[i - 1], shuffled[static_cast<std::size_t>(rng.Below(static_cast<int>(i)))]);
    TDiffClass dc(before, shuffled);
    ASSERT_TRUE(dc.Execute());
    EXPECT_TRUE(dc.Diff.CostCapped());
    long long extra = -1;
    EXPECT_EQ(Check(before, shuffled, mdOrdinary, &extra), "");
    EXPECT_GE(extra, 0);
    EXPECT_LE(extra, 24000 / 100) << "more than 1% above the fewest changed lines";
}

} // namespace
