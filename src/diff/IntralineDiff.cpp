#include "diff/IntralineDiff.h"

#include <algorithm>
#include <cstddef>

namespace {

// One character of a line: its code point (or, for a byte that starts no valid UTF-8
// sequence, a value above the code point range) and where its bytes begin.
struct TChar {
    std::uint32_t Code;
    std::uint32_t Start;
};

std::vector<TChar> Characters(std::string_view s)
{
    std::vector<TChar> out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        std::size_t len = 1;
        std::uint32_t code = b;
        if (b >= 0xC2 && b <= 0xF4) {
            const std::size_t want = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            bool ok = i + want <= s.size();
            for (std::size_t k = 1; ok && k < want; ++k)
                ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
            if (ok) {
                len = want;
                code = b & (want == 2 ? 0x1F : want == 3 ? 0x0F : 0x07);
                for (std::size_t k = 1; k < want; ++k)
                    code = (code << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
            }
        }
        if (len == 1 && b >= 0x80)
            code = 0x110000u + b; // a stray byte: equal only to the same stray byte
        out.push_back({code, static_cast<std::uint32_t>(i)});
        i += len;
    }
    return out;
}

bool IsWordChar(std::uint32_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
           (c >= 0xC0 && c < 0x2000); // letters of the alphabetic scripts; ideographs stand alone
}

// Marks, by the shortest edit script, the characters a[0..n) and b[0..m) that have no
// partner. Returns false when more than maxD edits would be needed.
bool MarkByShortestScript(const TChar* a, int n, const TChar* b, int m, int maxD, std::vector<std::uint8_t>& markA,
                          std::vector<std::uint8_t>& markB)
{
    const int offset = maxD + 1;
    std::vector<int> v(static_cast<std::size_t>(2 * offset + 1), 0);
    // trace[d] keeps the furthest x of diagonals -d..d after step d.
    std::vector<std::vector<int>> trace;
    int found = -1;
    for (int d = 0; d <= maxD && found < 0; ++d) {
        for (int k = -d; k <= d; k += 2) {
            int x;
            if (k == -d || (k != d && v[static_cast<std::size_t>(offset + k - 1)] < v[static_cast<std::size_t>(offset + k + 1)]))
                x = v[static_cast<std::size_t>(offset + k + 1)];
            else
                x = v[static_cast<std::size_t>(offset + k - 1)] + 1;
            int y = x - k;
            while (x < n && y < m && a[x].Code == b[y].Code) {
                ++x;
                ++y;
            }
            v[static_cast<std::size_t>(offset + k)] = x;
            if (x >= n && y >= m)
                found = d;
        }
        trace.emplace_back(v.begin() + (offset - d), v.begin() + (offset + d + 1));
    }
    if (found < 0)
        return false;
    // Walk back from the end, marking the edit of each step.
    int x = n, y = m;
    for (int d = found; d > 0; --d) {
        const std::vector<int>& prev = trace[static_cast<std::size_t>(d - 1)];
        auto at = [&](int k) { return prev[static_cast<std::size_t>(k + (d - 1))]; };
        const int k = x - y;
        int pk;
        if (k == -d || (k != d && at(k - 1) < at(k + 1)))
            pk = k + 1; // came down: an insertion of b[y-1]
        else
            pk = k - 1; // came right: a deletion of a[x-1]
        const int px = at(pk);
        const int py = px - pk;
        // Back over the snake to where the edit ended.
        while (x > px && y > py) {
            --x;
            --y;
        }
        if (pk == k + 1)
            markB[static_cast<std::size_t>(y - 1)] = 1;
        else
            markA[static_cast<std::size_t>(x - 1)] = 1;
        x = px;
        y = py;
    }
    return true;
}

// One run of the edit script over the middle part.
struct TOp {
    int Kind; // 0 equal, 1 only left, 2 only right
    int A, B; // where it begins in the left and the right characters
    int Len;
};

std::vector<TOp> Runs(const std::vector<std::uint8_t>& markA, const std::vector<std::uint8_t>& markB)
{
    std::vector<TOp> ops;
    const int n = static_cast<int>(markA.size());
    const int m = static_cast<int>(markB.size());
    int i = 0, j = 0;
    auto push = [&](int kind, int a, int b) {
        if (!ops.empty() && ops.back().Kind == kind)
            ++ops.back().Len;
        else
            ops.push_back({kind, a, b, 1});
    };
    while (i < n || j < m) {
        if (i < n && markA[static_cast<std::size_t>(i)]) {
            push(1, i, j);
            ++i;
        } else if (j < m && markB[static_cast<std::size_t>(j)]) {
            push(2, i, j);
            ++j;
        } else {
            push(0, i, j);
            ++i;
            ++j;
        }
    }
    return ops;
}

// Takes short equal runs between changes into the change: a run no longer than the larger
// side of the changes on either side of it.
void TakeShortEqualities(const std::vector<TOp>& ops, std::vector<std::uint8_t>& markA,
                         std::vector<std::uint8_t>& markB)
{
    const std::size_t count = ops.size();
    for (std::size_t e = 0; e < count; ++e) {
        if (ops[e].Kind != 0)
            continue;
        int beforeA = 0, beforeB = 0, afterA = 0, afterB = 0;
        for (std::size_t k = e; k > 0 && ops[k - 1].Kind != 0; --k)
            (ops[k - 1].Kind == 1 ? beforeA : beforeB) += ops[k - 1].Len;
        for (std::size_t k = e + 1; k < count && ops[k].Kind != 0; ++k)
            (ops[k].Kind == 1 ? afterA : afterB) += ops[k].Len;
        const int len = ops[e].Len;
        if ((beforeA || beforeB) && (afterA || afterB) && len <= std::max(beforeA, beforeB) &&
            len <= std::max(afterA, afterB)) {
            std::fill_n(markA.begin() + ops[e].A, len, std::uint8_t(1));
            std::fill_n(markB.begin() + ops[e].B, len, std::uint8_t(1));
        }
    }
}

// A word more than half of whose characters are marked is marked whole.
void WidenToWords(const std::vector<TChar>& chars, std::size_t from, std::size_t to, std::vector<std::uint8_t>& mark)
{
    std::size_t i = from;
    while (i < to) {
        if (!IsWordChar(chars[i].Code)) {
            ++i;
            continue;
        }
        std::size_t j = i;
        std::size_t marked = 0;
        while (j < to && IsWordChar(chars[j].Code)) {
            marked += mark[j - from];
            ++j;
        }
        if (marked > 0 && 2 * marked > j - i)
            std::fill(mark.begin() + static_cast<std::ptrdiff_t>(i - from),
                      mark.begin() + static_cast<std::ptrdiff_t>(j - from), std::uint8_t(1));
        i = j;
    }
}

std::vector<TTextSpan> Spans(const std::vector<TChar>& chars, std::size_t from, const std::vector<std::uint8_t>& mark,
                             std::size_t totalBytes)
{
    std::vector<TTextSpan> out;
    const std::size_t n = mark.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!mark[i])
            continue;
        const std::uint32_t start = chars[from + i].Start;
        const std::size_t nextIndex = from + i + 1;
        const std::uint32_t end =
            nextIndex < chars.size() ? chars[nextIndex].Start : static_cast<std::uint32_t>(totalBytes);
        if (!out.empty() && out.back().Start + out.back().Length == start)
            out.back().Length += end - start;
        else
            out.push_back({start, end - start});
    }
    return out;
}

} // namespace

TIntralineMarks IntralineDiff(std::string_view left, std::string_view right)
{
    TIntralineMarks marks;
    if (left == right)
        return marks;
    const std::vector<TChar> a = Characters(left);
    const std::vector<TChar> b = Characters(right);
    // Common head and tail.
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && a[head].Code == b[head].Code)
        ++head;
    std::size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail].Code == b[b.size() - 1 - tail].Code)
        ++tail;
    const int n = static_cast<int>(a.size() - head - tail);
    const int m = static_cast<int>(b.size() - head - tail);
    std::vector<std::uint8_t> markA(static_cast<std::size_t>(n), 0);
    std::vector<std::uint8_t> markB(static_cast<std::size_t>(m), 0);
    const bool small = n <= IntralineMaxChars && m <= IntralineMaxChars;
    if (n == 0 || m == 0 || !small ||
        !MarkByShortestScript(a.data() + head, n, b.data() + head, m, IntralineMaxEdits, markA, markB)) {
        std::fill(markA.begin(), markA.end(), std::uint8_t(1));
        std::fill(markB.begin(), markB.end(), std::uint8_t(1));
    } else {
        TakeShortEqualities(Runs(markA, markB), markA, markB);
    }
    // Words are judged whole, head and tail included.
    std::vector<std::uint8_t> fullA(a.size(), 0);
    std::vector<std::uint8_t> fullB(b.size(), 0);
    std::copy(markA.begin(), markA.end(), fullA.begin() + static_cast<std::ptrdiff_t>(head));
    std::copy(markB.begin(), markB.end(), fullB.begin() + static_cast<std::ptrdiff_t>(head));
    if (small) {
        WidenToWords(a, 0, a.size(), fullA);
        WidenToWords(b, 0, b.size(), fullB);
    }
    marks.Left = Spans(a, 0, fullA, left.size());
    marks.Right = Spans(b, 0, fullB, right.size());
    return marks;
}
