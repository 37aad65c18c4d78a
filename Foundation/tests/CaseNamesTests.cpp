/*
 * Checks how table rows get their test names: caseName alone first, then rowName, which passes a
 * row's `what` or printed form with its index to tableCaseName. The names given so far sit in one
 * static set shared by all row types, and only index 0 empties it, so the order of calls matters.
 */
#include "Foundation/tests/CaseNames.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vestril::testsupport {
namespace {

TEST(CaseNames, KeepLettersAndDigitsAndJoinTheRestWithOneUnderscore) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"the sum above one", "the_sum_above_one"},
        {"a button without \"Style\"", "a_button_without_Style"},
        {"  Launch ", "Launch"},
        {"my-app 2.0", "my_app_2_0"},
        {"caf\u00E9 au lait", "caf_au_lait"},
        {"", "empty"},
        {"#", "empty"},
        {"-0.5", "0_5"},
        {"(1)", "value_1"},
    };
    // The bytes of the accented letter and the space after it form one gap, so a single underscore
    // joins "caf" and "au".
    for (const auto& [description, name] : cases) {
        EXPECT_EQ(caseName(description), name) << description;
    }
}

struct DescribedRow {
    const char* what;
    int value;
};

struct PrintedRow {
    int value;
    friend void PrintTo(const PrintedRow& row, std::ostream* out) { *out << "value " << row.value; }
};

TEST(CaseNames, NameARowByItsDescriptionOrItsPrintedForm) {
    EXPECT_EQ(rowName(::testing::TestParamInfo<DescribedRow>({"a text, then a number", 3}, 0)),
              "a_text_then_a_number");
    EXPECT_EQ(rowName(::testing::TestParamInfo<PrintedRow>({-4}, 2)), "value_4");
    EXPECT_EQ(rowName(::testing::TestParamInfo<const char*>("Update(NAME)", 0)), "Update_NAME");
    // Tags are dropped but entities are not decoded, so `&amp;` leaves "amp" in the name.
    EXPECT_EQ(rowName(::testing::TestParamInfo<std::string>(
                  "<dict><key>Type</key><string>Log &amp; more</string></dict>", 0)),
              "Type_Log_amp_more");
}

// Names repeat only within one table's rows: each table starts again from index 0.
TEST(CaseNames, RowsWithTheSameNameAreCounted) {
    const std::vector<const char*> rows{"#1E90FF", "#1E90FF ", "Text", "#1E90FF", "1E90FF 2"};
    std::vector<std::string> names;
    for (std::size_t index = 0; index < rows.size(); ++index) {
        names.push_back(rowName(::testing::TestParamInfo<const char*>(rows[index], index)));
    }
    // The last row's own name, 1E90FF_2, already went to the second row, so it takes a further
    // count.
    EXPECT_EQ(names, (std::vector<std::string>{"1E90FF", "1E90FF_2", "Text", "1E90FF_3", "1E90FF_2_2"}));
    EXPECT_EQ(rowName(::testing::TestParamInfo<const char*>("#1E90FF", 0)), "1E90FF");
}

} // namespace
} // namespace vestril::testsupport
