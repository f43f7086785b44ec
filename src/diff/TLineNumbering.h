// Numbers the lines of two texts so that two lines get the same number exactly when their
// bytes are equal. Lines are looked up by a hash and then compared by text, so different
// lines that share a hash value still get different numbers.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

class TLineIndex;

class TLineNumbering {
public:
    // Fills numbers1 and numbers2 (resized to the line counts). The number of a line is the
    // position of the first line with the same text: i in lines1, or lines1.size() + i in
    // lines2. Both texts together must hold fewer than 2^32 - 1 lines.
    static void Number(const std::vector<std::string_view>& lines1,
                       const std::vector<std::string_view>& lines2,
                       std::vector<std::uint32_t>& numbers1, std::vector<std::uint32_t>& numbers2);
    // The same for texts indexed in place.
    static void Number(const TLineIndex& lines1, const TLineIndex& lines2,
                       std::vector<std::uint32_t>& numbers1, std::vector<std::uint32_t>& numbers2);

    // Numbers for a comparison. The lines the two texts share at their start and at their end
    // are compared in place and get numbers of their own, equal in both texts and used by no
    // other line: they are matched already. Only the lines between are looked up, numbered
    // as Number does (plus an offset). Equal numbers still mean equal bytes, and any two
    // equal lines between the shared start and end get equal numbers. Identical texts, or
    // texts with one change, are so numbered without one lookup.
    static void NumberForCompare(const std::vector<std::string_view>& lines1,
                                 const std::vector<std::string_view>& lines2,
                                 std::vector<std::uint32_t>& numbers1, std::vector<std::uint32_t>& numbers2);
    static void NumberForCompare(const TLineIndex& lines1, const TLineIndex& lines2,
                                 std::vector<std::uint32_t>& numbers1, std::vector<std::uint32_t>& numbers2);
};
