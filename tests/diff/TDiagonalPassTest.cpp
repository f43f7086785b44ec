// The eight-wide search loops give exactly the records of the plain loops.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "DiffTestSupport.h"
#include "diff/TDiagonalPass.h"

namespace {

// Restores the loop choice when the test ends.
class TPlainLoops {
public:
    // Records the loop choice in force before the test changes it, so the destructor can write it
    // back and later tests in the same process start from the setting they had.
    TPlainLoops() : FWas(TDiagonalPass::Vectorised()) {}
    ~TPlainLoops() { TDiagonalPass::SetVectorised(FWas); }

private:
    bool FWas;
};

// Runs one comparison with the chosen loops and returns its records, so the two runs can be
// compared record by record.
std::vector<TChangeRec> Compare(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                            bool vectorised)
{
    TDiagonalPass::SetVectorised(vectorised);
    // An empty vector's data() may be null, and Execute refuses a null array, so an empty side
    // passes this one-element array with length 0 instead.
    static const std::uint32_t none = 0;
    TDiff diff;
    EXPECT_TRUE(diff.Execute(a.empty() ? &none : a.data(), b.empty() ? &none : b.data(),
                             static_cast<std::int32_t>(a.size()), static_cast<std::int32_t>(b.size())));
    return Records(diff);
}

TEST(TDiagonalPass, WideLoopsGiveThePlainRecords)
{
    TPlainLoops restore;
    // Asking for the wide loops may leave them off on a processor without support, so the choice
    // is read back before deciding to skip.
    TDiagonalPass::SetVectorised(true);
    if (!TDiagonalPass::Vectorised())
        GTEST_SKIP() << "no AVX2 on this processor";

    std::mt19937 rng(4242);
    for (int n = 0; n < 120; ++n) {
        // The alphabet cycles through five sizes: two or three values give many equal lines and
        // long snakes, while 100000 gives almost none.
        const int alphabet = std::vector<int>{2, 3, 8, 50, 100000}[n % 5];
        std::uniform_int_distribution<std::uint32_t> value(0, static_cast<std::uint32_t>(alphabet - 1));
        const auto len1 = std::uniform_int_distribution<int>(0, 700)(rng);
        std::vector<std::uint32_t> a(static_cast<std::size_t>(len1));
        for (auto& v : a)
            v = value(rng);
        std::vector<std::uint32_t> b;
        if (n % 3 == 0) {
            // Unrelated texts: long searches over many diagonals.
            b.resize(std::uniform_int_distribution<std::size_t>(0, 700)(rng));
            for (auto& v : b)
                v = value(rng) + (n % 2 == 0 ? 0u : 1000000u);
        } else {
            // Edited copies: snakes of every length.
            for (std::size_t i = 0; i < a.size(); ++i) {
                // Each line of a is dropped when r is 0 to 7, gets a random line inserted before
                // it when r is 8 to 15, and is otherwise copied as it is.
                const int r = std::uniform_int_distribution<int>(0, 99)(rng);
                if (r < 8)
                    continue; // deleted
                if (r < 16)
                    b.push_back(value(rng)); // inserted
                b.push_back(a[i]);
            }
        }
        const auto plain = Compare(a, b, false);
        const auto wide = Compare(a, b, true);
        // The whole record lists must match, not just their counts; n is printed so that a failing
        // case can be reproduced.
        ASSERT_EQ(wide, plain) << "case " << n;
    }
}

} // namespace
