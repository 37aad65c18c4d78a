/*
 * Runs the configuration checker inside the test process and compares what it gives back. Cases go
 * through runWith, which hands run() string streams in place of the standard ones and packs exit
 * code, output and error text into an Outcome. Accepted commands must leave the error text empty,
 * rejected ones the output.
 */
#include "tools/confcheck/ConfCheck.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace vestril::confcheck {
namespace {

struct Outcome {
    int exitCode;
    std::string out;
    std::string err;
};

Outcome runWith(const Arguments& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    const int exitCode = run(arguments, out, err);
    return {exitCode, out.str(), err.str()};
}

struct UrlCase {
    std::string text;
    std::string printed;
};

TEST(ConfCheckUrl, PrintsTheAbsoluteTextOfTheAddress) {
    // An empty text still gives an address, the bare root. A blank becomes %20, and ${NAME} is
    // percent-encoded instead of replaced: $ gives %24, { gives %7B and } gives %7D.
    const std::vector<UrlCase> cases{
        {"Library/logo.png", "file:///Library/logo.png\n"},
        {"", "file:///\n"},
        {"https://host/a b", "https://host/a%20b\n"},
        {"https://host/${NAME}", "https://host/%24%7BNAME%7D\n"},
        {"/path with blank", "file:///path%20with%20blank\n"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = runWith({"--url", c.text});
        EXPECT_EQ(outcome.exitCode, exitSuccess) << c.text;
        EXPECT_EQ(outcome.out, c.printed) << c.text;
        EXPECT_EQ(outcome.err, "") << c.text;
    }
}

TEST(ConfCheck, HelpAndWrongCommandLines) {
    const Outcome help = runWith({"--help"});
    EXPECT_EQ(help.exitCode, exitSuccess);
    // A reverse search from position 0 can match only at the start, so 0 means the help begins
    // with this line.
    EXPECT_EQ(help.out.rfind("usage: vestril-confcheck COMMAND [ARGUMENTS]\n", 0), 0u);
    // The summaries line up after the widest command, so the padding depends on the table.
    EXPECT_NE(help.out.find("\n  --url TEXT "), std::string::npos);
    EXPECT_NE(help.out.find("   print the address that a configuration text becomes\n"), std::string::npos);
    EXPECT_EQ(help.err, "");

    struct WrongCase {
        Arguments arguments;
        std::string problem;
    };
    const std::vector<WrongCase> cases{
        {{}, "vestril-confcheck: no command given\n"},
        {{"--nope"}, "vestril-confcheck: unknown command '--nope'\n"},
        {{"--url"}, "vestril-confcheck: --url takes exactly one TEXT\n"},
        {{"--url", "a", "b"}, "vestril-confcheck: --url takes exactly one TEXT\n"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = runWith(c.arguments);
        EXPECT_EQ(outcome.exitCode, exitUsage) << c.problem;
        EXPECT_EQ(outcome.out, "") << c.problem;
        // c.problem ends in a line break, so the one added here makes an empty line before the
        // usage text.
        EXPECT_EQ(outcome.err, c.problem + "\n" + usage()) << c.problem;
    }
}

} // namespace
} // namespace vestril::confcheck
