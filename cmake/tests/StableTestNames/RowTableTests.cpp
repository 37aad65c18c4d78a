#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace {

// No PrintTo: GoogleTest prints the row as its bytes, and the text is long enough to live on the
// heap, so the printed form changes from one run to the next.
struct Row {
    std::string text;
    std::size_t length;
};

class RowTable : public ::testing::TestWithParam<Row> {};

TEST_P(RowTable, KeepsItsText) {
    EXPECT_EQ(GetParam().text.size(), GetParam().length);
}

INSTANTIATE_TEST_SUITE_P(Rows, RowTable,
                         ::testing::Values(Row{std::string(40, 'a'), 40}, Row{std::string(64, 'b'), 64}));

} // namespace
