/*
 * Checks the text of a double against exact strings, from zero and the smallest subnormal up to
 * infinity and NaN.
 */
#include "Configuration/Coding/RealDescription.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace vestril::config {
namespace {

struct RealCase {
    double value;
    std::string text;
};

TEST(RealDescription, ShortestRoundTripDigits) {
    // Plain notation keeps at least one decimal, as in "1.0". The switch to an exponent lies
    // between 0.0001 and 0.00001 below, and between 1e15 and 1e16 above.
    const std::vector<RealCase> cases{
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1.0, "1.0"},
        {100.0, "100.0"},
        {0.5, "0.5"},
        {1.5, "1.5"},
        {-3.0, "-3.0"},
        {0.1, "0.1"},
        {0.25, "0.25"},
        {2.0 / 3.0, "0.6666666666666666"},
        {123456.789, "123456.789"},
        {0.0001, "0.0001"},
        {0.00012, "0.00012"},
        {0.00001, "1e-05"},
        {0.000015, "1.5e-05"},
        {-0.00001, "-1e-05"},
        {1e-7, "1e-07"},
        {1e-100, "1e-100"},
        {5e-324, "5e-324"},
        {1e15, "1000000000000000.0"},
        {1234567890123456.0, "1234567890123456.0"},
        {9007199254740992.0, "9007199254740992.0"},
        {1e16, "1e+16"},
        {1.5e16, "1.5e+16"},
        {1e100, "1e+100"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::nan(""), "nan"},
    };
    for (const auto& c : cases) {
        // Comparing texts rather than numbers tells -0.0 from 0.0 and lets NaN match.
        EXPECT_EQ(realDescription(c.value), c.text);
    }
}

} // namespace
} // namespace vestril::config
