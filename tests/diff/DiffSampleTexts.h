// Seeded sample texts for the difference tests, made with a generator of our own (not the
// standard distributions, whose output may differ between libraries), so that the same
// seed gives the same lines everywhere.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sample {

using TLines = std::vector<std::string>;

// splitmix64: small, fast and fully specified.
class TRandom {
public:
    explicit TRandom(std::uint64_t seed) : FState(seed) {}
    std::uint64_t Next()
    {
        std::uint64_t z = (FState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A number in 0..n-1 (n > 0).
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }

private:
    std::uint64_t FState;
};

// One line: with vocabulary > 0 one of that many short lines; otherwise source-like text in
// which about one line in eight is a usual repeat ("}", a blank line, "return 0;") and the
// rest is unique through its serial number.
inline std::string Line(TRandom& rng, int vocabulary, int& serial)
{
    if (vocabulary > 0)
        return std::string(1, static_cast<char>('a' + rng.Below(vocabulary)));
    switch (rng.Below(16)) {
    case 0:
        return "}";
    case 1:
        return "";
    default:
        break;
    }
    return "    value_" + std::to_string(serial++) + " = compute(" + std::to_string(rng.Below(100)) + ");";
}

inline TLines Text(TRandom& rng, int lines, int vocabulary, int& serial)
{
    TLines out;
    for (int i = 0; i < lines; ++i)
        out.push_back(Line(rng, vocabulary, serial));
    return out;
}

// The before text edited in blocks of 1..blockMax lines at about rate (edited lines per
// line): half the blocks replaced by new lines, a quarter inserted, a quarter deleted.
inline TLines Edited(TRandom& rng, const TLines& before, double rate, int blockMax, int vocabulary,
                     int& serial)
{
    TLines out;
    const int scale = 1 << 20;
    const int chance = static_cast<int>(rate * scale * 2 / (1 + blockMax));
    std::size_t i = 0;
    while (i < before.size()) {
        if (rng.Below(scale) >= chance) {
            out.push_back(before[i++]);
            continue;
        }
        const int size = 1 + rng.Below(blockMax);
        const int op = rng.Below(4); // 0, 1 replace; 2 insert; 3 delete
        if (op <= 2)
            for (int k = 0; k < size; ++k)
                out.push_back(Line(rng, vocabulary, serial));
        if (op == 2)
            out.push_back(before[i++]);
        else
            i += static_cast<std::size_t>(size);
    }
    return out;
}

// One pair of the fixed table: seed, length, vocabulary (0 for source-like lines), edit
// rate and block size; a rate of 1 or more makes an unrelated after text of that length.
struct TPairRecipe {
    std::uint64_t Seed;
    int Lines;
    int Vocabulary;
    double Rate;
    int BlockMax;
};

inline void Pair(const TPairRecipe& recipe, TLines& before, TLines& after)
{
    TRandom rng(recipe.Seed);
    int serial = 0;
    before = Text(rng, recipe.Lines, recipe.Vocabulary, serial);
    if (recipe.Rate >= 1)
        after = Text(rng, recipe.Lines, recipe.Vocabulary, serial);
    else
        after = Edited(rng, before, recipe.Rate, recipe.BlockMax, recipe.Vocabulary, serial);
}

} // namespace sample
