// An element at an index as it stands (heldElementAt, which the loop code
// reads and stores with) is the one the truncated index gives, and none
// where that is out of range: around the bounds, with fractions on either
// side of a whole number, negative and at the truncation's limits.
#include <gtest/gtest.h>

#include <vector>

#include "store/store.h"

namespace kel::test {
namespace {

TEST(ElementAt, TheBoundsDecideAsTheTruncatedIndexDoes) {
    const int bounds[][2] = {{0, 255}, {1, 5}, {7, 7}, {250, 255}, {0, 0}};
    const double fractions[] = {0.0, 0.25, 0.5, 0.999, -0.25, -0.5, -0.999};
    for (const auto& [low, high] : bounds) {
        std::vector<Number> elements(static_cast<std::size_t>(high - low) + 1);
        NumArray array{};
        array.low = static_cast<std::uint8_t>(low);
        array.high = static_cast<std::uint8_t>(high);
        array.lowBound = low;
        array.highBound = high;
        array.elements = elements.data();
        std::vector<double> indexes = {-0.0, 1e12, -1e12, 2147483648.0, -2147483649.0, 0x1p126};
        for (int k = -3; k <= 260; ++k) {
            for (double f : fractions) indexes.push_back(k + f);
        }
        for (double index : indexes) {
            EXPECT_EQ(heldElementAt(array, Number(index)), heldElement(array, truncateNumber(Number(index))))
                << low << ".." << high << " at " << index;
        }
    }
}

}  // namespace
}  // namespace kel::test
