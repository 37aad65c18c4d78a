/*
 * Checks the lookup of an option's value in a list of arguments, the reading of the real process
 * arguments, and the fixed names and paths of the application. The lookup is driven by a table of
 * lists with the value expected from each. It takes the argument right after the first exact
 * match, whatever that argument looks like.
 */
#include "Application/Core/Domain.h"
#include "Application/Core/ProcessArguments.h"

#include <gtest/gtest.h>

namespace vestril::app {
namespace {

TEST(CommandLineTest, GivesTheArgumentAfterTheFirstOccurrenceOfTheOption) {
    struct Case {
        std::vector<std::string> arguments;
        const char* option;
        bool isLong;
        // No value and an empty value differ: an option given last yields nullopt, while one
        // followed by "" yields an empty string.
        std::optional<std::string> value;
    };
    const std::vector<Case> cases{
        {{"Vestril", "-c", "Setup"}, "c", false, "Setup"},
        {{"Vestril", "--config", "Setup.plist"}, "config", true, "Setup.plist"},
        // Given last: no value.
        {{"Vestril", "-c"}, "c", false, std::nullopt},
        {{"Vestril"}, "c", false, std::nullopt},
        // Whatever follows is the value, a dash too.
        {{"Vestril", "-c", "--save"}, "c", false, "--save"},
        {{"Vestril", "-c", ""}, "c", false, ""},
        // The first occurrence wins.
        {{"Vestril", "-c", "First", "-c", "Second"}, "c", false, "First"},
        {{"Vestril", "-c", "-c", "Second"}, "c", false, "-c"},
        // Only the form asked for, exactly.
        {{"Vestril", "--c", "Long"}, "c", false, std::nullopt},
        {{"Vestril", "--c", "Long"}, "c", true, "Long"},
        {{"Vestril", "-config", "Short"}, "config", true, std::nullopt},
        {{"Vestril", "-C", "Upper"}, "c", false, std::nullopt},
        {{"Vestril", "-c=Setup"}, "c", false, std::nullopt},
        // Argument 0 takes part like any other.
        {{"-c", "Zero"}, "c", false, "Zero"},
        {{"-h", "register", "-a", "status"}, "h", false, "register"},
    };
    for (const Case& testCase : cases) {
        // The quotes make an empty argument visible in the failure message.
        std::string arguments;
        for (const auto& argument : testCase.arguments) {
            arguments += "'" + argument + "' ";
        }
        EXPECT_EQ(commandLineValue(testCase.option, testCase.isLong, testCase.arguments), testCase.value)
            << arguments << "for " << (testCase.isLong ? "--" : "-") << testCase.option;
    }
}

TEST(CommandLineTest, ReadsTheProcessArgumentsWholeIncludingTheProgram) {
    const auto& arguments = processArguments();
    ASSERT_FALSE(arguments.empty());
    // The program may be started through any path, so just the end is compared; renaming the test
    // executable breaks this check.
    EXPECT_TRUE(arguments.front().ends_with("VestrilTests")) << arguments.front();
    EXPECT_EQ(commandLineValue("vestril-option-nobody-passes", false), std::nullopt);
}

TEST(DomainTest, NamesTheApplicationAndItsFiles) {
    EXPECT_EQ(Domain::appName, "Vestril");
    EXPECT_EQ(Domain::bundleIdentifier(), "com.corvane.vestril");
    EXPECT_EQ(Domain::configurationFileName, "Vestril.plist");
    EXPECT_EQ(Domain::applicationSupportDirectory(), std::filesystem::path("/Library/Application Support"));
}

} // namespace
} // namespace vestril::app
