/*
 * Turns each line into a key under the comparison options and lets the diff engine compare the
 * keys. With the default options, the line indexes are compared as they are.
 */
#include "diff/CompareOptions.h"

#include "diff/TDiffClass.h"
#include "diff/TLineIndex.h"

#include <vector>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The keys of every line of a text, in one buffer, and views of them.
void Keys(std::string_view text, const TLineIndex& lines, const TCompareOptions& o, const std::atomic<bool>* cancel,
          std::string& buffer, std::vector<std::string_view>& keys)
{
    const std::size_t n = lines.size();
    std::vector<std::size_t> ends;
    ends.reserve(n);
    buffer.reserve(text.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Cancellation is polled once every 65536 lines, starting with the first.
        if (cancel && (i & 0xFFFF) == 0 && cancel->load(std::memory_order_relaxed))
            throw TComparisonCancelled{};
        const std::string_view line = lines[i];
        AppendComparisonKey(buffer, line, o);
        // When kept, line ends join the key, so "x\r\n" and "x\n" differ.
        if (!o.IgnoreLineEnds)
            buffer.append(LineEndAfter(text, line));
        ends.push_back(buffer.size());
    }
    // Views are made only after the buffer has stopped growing, since an append may move its data
    // and leave earlier views dangling.
    keys.clear();
    keys.reserve(n);
    std::size_t begin = 0;
    for (std::size_t e : ends) {
        keys.emplace_back(buffer.data() + begin, e - begin);
        begin = e;
    }
}

} // namespace

std::string_view LineEndAfter(std::string_view text, std::string_view line)
{
    // line must be a view into text: for "ab\r\ncd" with line "ab", at is 2 and the result is
    // "\r\n".
    const std::size_t at = static_cast<std::size_t>(line.data() - text.data()) + line.size();
    if (at < text.size() && text[at] == '\r')
        return text.substr(at, at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1);
    if (at < text.size() && text[at] == '\n')
        return text.substr(at, 1);
    return std::string_view();
}

void AppendComparisonKey(std::string& key, std::string_view line, const TCompareOptions& o)
{
    const std::size_t start = key.size();
    if (o.IgnoreAllSpace) {
        for (char c : line)
            if (!IsBlank(c))
                key.push_back(c);
    } else if (o.IgnoreSpaceChange) {
        // A run of blanks becomes one space only before a non-blank, so "  a\t b  " gives " a b".
        bool blank = false;
        for (char c : line) {
            if (IsBlank(c)) {
                blank = true;
                continue;
            }
            if (blank)
                key.push_back(' ');
            blank = false;
            key.push_back(c);
        }
    } else {
        key.append(line);
    }
    // Folding starts at start, so only this line's part of a shared buffer is changed.
    if (o.IgnoreCase)
        for (std::size_t i = start; i < key.size(); ++i)
            if (key[i] >= 'A' && key[i] <= 'Z')
                key[i] = static_cast<char>(key[i] - 'A' + 'a');
}

bool CompareTextLines(TDiff& diff, std::string_view text1, const TLineIndex& lines1, std::string_view text2,
                      const TLineIndex& lines2, const TCompareOptions& o, const std::atomic<bool>* cancel)
{
    if (o == TCompareOptions{})
        return TDiffClass::Compare(diff, lines1, lines2);
    std::string buffer1, buffer2;
    std::vector<std::string_view> keys1, keys2;
    Keys(text1, lines1, o, cancel, buffer1, keys1);
    Keys(text2, lines2, o, cancel, buffer2, keys2);
    return TDiffClass::Compare(diff, keys1, keys2);
}
