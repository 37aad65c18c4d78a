#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The variables the build gives this program's cases, all of them, each value whole.
TEST(TestProgramEnvironment, EveryEntryReachesTheCases) {
    struct Row {
        const char* name;
        std::string expected;
    };
    const Row rows[]{
        {"VESTRIL_FIRST", "1"},
        {"VESTRIL_WITH_SPACE", "two words"},
        {"VESTRIL_WITH_EQUALS", "key=value"},
        {"VESTRIL_SELF", std::filesystem::read_symlink("/proc/self/exe").string()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const char* value = std::getenv(row.name);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value, row.expected);
    }
}

} // namespace
