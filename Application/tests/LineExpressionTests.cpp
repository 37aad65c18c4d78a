/*
 * Checks that LineExpression finds the same first match in a line as the regular expression it is
 * made from. The expressions come from the parser delegates of five installers and are tried on
 * chosen lines and on lines put together at random. The other tests cover requiredLiterals, which
 * lists texts that a match of a pattern must contain, and withReplacementCharacters, which
 * replaces ill-formed UTF-8.
 */
#include "Application/Monitoring/AirWatchMonitorInstallationUpdater.h"
#include "Application/Monitoring/AppStoreMonitorInstallationUpdater.h"
#include "Application/Monitoring/IntuneMonitorInstallationStateUpdater.h"
#include "Application/Monitoring/JamfMonitorInstallationStateUpdater.h"
#include "Application/Monitoring/LineExpression.h"
#include "Application/Monitoring/ManagedMonitorInstallationStateUpdater.h"
#include "Foundation/Utf8.h"

#include <gtest/gtest.h>

#include <random>

namespace vestril::app {
namespace {

// Every line expression of every installer.
std::vector<Regex> installerExpressions() {
    // The updaters are made only to be asked for their expressions, so they get no monitors.
    const ApplicationMonitors none;
    std::vector<std::unique_ptr<ParserDelegate>> updaters;
    updaters.push_back(std::make_unique<JamfMonitorInstallationStateUpdater>(none));
    updaters.push_back(std::make_unique<IntuneMonitorInstallationStateUpdater>(none));
    updaters.push_back(std::make_unique<AirWatchMonitorInstallationUpdater>(none));
    updaters.push_back(std::make_unique<ManagedMonitorInstallationStateUpdater>(none));
    updaters.push_back(std::make_unique<AppStoreMonitorInstallationUpdater>(none));
    // Each expression is moved out of the optional that regex() returns, so the list no longer
    // needs the updaters when they are destroyed here. A state without an expression adds nothing.
    std::vector<Regex> expressions;
    for (const auto& updater : updaters)
        for (const auto state : allInstallationStates)
            if (auto regex = updater->regex(state))
                expressions.push_back(std::move(*regex));
    return expressions;
}

// Tells apart a search that gave up from one that found nothing. Both return an empty value, so
// two searches that gave up would compare as equal; the expectation records that as a failure.
std::optional<std::string> textOf(const Result<std::optional<RegexMatch>, RegexGaveUp>& match) {
    EXPECT_TRUE(match) << "gave up";
    return match && *match ? std::optional((*match)->text) : std::nullopt;
}

void expectSameAsWholeSearch(const std::vector<Regex>& expressions, const std::string& line) {
    for (const auto& regex : expressions) {
        const LineExpression expression(regex);
        // The pattern and the line are printed on failure, since a random line can't be looked up
        // in the source.
        EXPECT_EQ(textOf(expression.firstMatch(line)), textOf(regex.firstMatch(line)))
            << regex.pattern() << " on '" << line << "'";
    }
}

TEST(LineExpressionTest, RequiredLiteralsOfATopLevel) {
    // Whatever breaks a run of plain characters also splits the literals: ab?c gives a and c,
    // because b may be absent. A character with a quantifier is left out even if it must occur, so
    // x{2}yz+ gives only y. Classes and groups contribute nothing themselves, but the text around
    // them still counts. An alternative at the top level or a switch to ignoring case, even in the
    // middle of the pattern, gives an empty list.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {R"(.*Installing.*pkg\.\.\.)", {"Installing", "pkg..."}},
        {R"(.*AppInstallManager\+Logging \| (Error downloading|Error installing).*)",
         {"AppInstallManager+Logging | "}},
        {"(?m)<id=.*$", {"<id="}},
        {"ab?c", {"a", "c"}},
        {"x{2}yz+", {"y"}},
        {R"(\Qa.b\E\d[pkg]q)", {"a.b", "q"}},
        {"Installing|Removing", {}},
        {"(?i)Installing", {}},
        {"a(?i)b", {}},
        {"(installing [a-z]+|both)", {}},
        {"(?<=Install of ).*(?=: SUCCESSFUL)", {}},
    };
    for (const auto& [pattern, literals] : cases)
        EXPECT_EQ(requiredLiterals(pattern), literals) << pattern;
}

TEST(LineExpressionTest, SameMatchesAsTheWholeExpressionOnChosenLines) {
    const auto expressions = installerExpressions();
    // Guards the comparisons below, which would pass without testing anything if expressions were
    // missing from the list.
    ASSERT_EQ(expressions.size(), 14u) << "every installer's expressions compile";
    // Some lines match, some match more than once, and some only just fail: "Installing
    // Tool.pkg.." is one dot short of the literal "pkg...". Others put a carriage return, a
    // vertical tab, a form feed, U+0085 or U+2028 near the text, because "." stops at line
    // terminators and they can move the start or the end of a match.
    const std::vector<std::string> lines{
        "Mon Mar 05 10:00:00 host jamf[1]: Installing Tool-1.2.pkg...",
        "Installing Tool.pkg... then Installing Other.pkg... and more",
        "Successfully installed Tool.pkg. Successfully installed More.pkg.x",
        "Installation failed. The installer reported: installer: Package name is Tool.pkg.",
        "Installing Tool.pkg..",
        "before\rInstalling Tool.pkg...",
        "Installing\rTool.pkg...",
        "Installing Tool\xE2\x80\xA8 Other.pkg...",
        "Installing Tool\xC2\x85Installing Other.pkg...",
        "\x0bInstalling Tool.pkg...\x0c",
        "2021-03-05 AppInstallManager+Logging | Error installing AppName: Word, PolicyID: 12",
        "AppInstallManager+Logging | Error uploading",
        "Starting app binary download Successfully installed all apps",
        "Mar 05 2021 10:00:01 +0100 Downloading Tool...",
        "Mar 05 2021 10:00:05 +0100 Install of Tool: SUCCESSFUL\r trailing",
        "Removal of Tool: SUCCESSFUL",
        "installer[1] <id=com.example.tool, url=file:///tmp/x#1> rest",
        "<id=\rline two",
        " Received monitor update notification. [ name: Tool, state: notInstalled ]",
        "failed installed installing",
        "",
        "\xEF\xBF\xBD Installing \xEF\xBF\xBD.pkg...",
    };
    for (const auto& line : lines)
        expectSameAsWholeSearch(expressions, line);
}

TEST(LineExpressionTest, SameMatchesAsTheWholeExpressionOnRandomLines) {
    const auto expressions = installerExpressions();
    // Pieces that make and unmake matches, terminators of "." among them.
    const std::vector<std::string> pieces{"Installing ",
                                          "Successfully installed ",
                                          "Installation failed",
                                          "pkg",
                                          ".",
                                          "...",
                                          "Tool",
                                          " ",
                                          "AppInstallManager+Logging | ",
                                          "Error downloading",
                                          "Error installing",
                                          "Starting app binary download",
                                          "Successfully installed all apps",
                                          "Downloading ",
                                          "Install of ",
                                          "Removal of ",
                                          ": SUCCESSFUL",
                                          "<id=",
                                          "com.example",
                                          ",",
                                          "url=file://",
                                          "#",
                                          "installing",
                                          "installed",
                                          "failed",
                                          "notInstalled",
                                          "\r",
                                          "\x0b",
                                          "\x0c",
                                          "\xC2\x85",
                                          "\xE2\x80\xA8",
                                          "\xE2\x80\xA9",
                                          "\xC3\xA9",
                                          "\xEF\xBF\xBD",
                                          "x"};
    // The seed is fixed, so a run with the same standard library repeats the same lines and a
    // failure can be reproduced.
    std::mt19937 random(39);
    // Both bounds are inclusive, hence the minus one.
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    // A length of 0 gives an empty line, which is worth comparing too.
    std::uniform_int_distribution<int> length(0, 14);
    for (int round = 0; round < 3000; ++round) {
        std::string line;
        for (int count = length(random); count > 0; --count)
            line += pieces[piece(random)];
        expectSameAsWholeSearch(expressions, line);
    }
}

TEST(LineExpressionTest, IllFormedSequencesBecomeReplacementCharacters) {
    // The first literals are split before "b" because a hexadecimal escape takes in every
    // hexadecimal digit that follows. A sequence cut short becomes one U+FFFD, as with E2 82.
    // Bytes that can't begin or continue a sequence become one each: C0 AF gives two, the
    // surrogate ED A0 80 gives three, and F4 90, which would lie beyond U+10FFFF, gives two.
    // Well-formed text, such as the four bytes in front of F4, stays as it is.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"plain \xC3\xA9", "plain \xC3\xA9"},
        {"a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"\xE2\x82", "\xEF\xBF\xBD"},
        {"\xE2\x82x", "\xEF\xBF\xBDx"},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xF0\x9F\x98\x80\xF4\x90", "\xF0\x9F\x98\x80\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(withReplacementCharacters(bytes), text);
}

} // namespace
} // namespace vestril::app
