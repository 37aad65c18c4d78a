/*
 * Checks which account name counts as the console user, using a fixed session and a made-up user
 * table, so that neither a bus nor root rights are needed. A second test reads the real user
 * database through the account functions.
 */
#include "Platform/Session/ConsoleUser.h"
#include "Platform/Session/UserAccounts.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace vestril::platform {
namespace {

// Stands in for the session look-up with an answer set in advance; nullopt means nobody is at the
// screen.
class FixedLocator : public ActiveSessionLocator {
public:
    explicit FixedLocator(std::optional<uid_t> user) : m_user(user) {}
    std::optional<uid_t> activeGraphicalSessionUser() const override { return m_user; }

private:
    std::optional<uid_t> m_user;
};

TEST(ConsoleUserTest, IsTheProcessUserUnlessRootFindsSomeoneAtTheScreen) {
    // In this table 1000 is ada, 1001 exists with an empty name and other numbers are unknown.
    const auto nameOf = [](uid_t user) -> std::optional<std::string> {
        if (user == 1000) {
            return "ada";
        }
        if (user == 1001) {
            return "";
        }
        return std::nullopt;
    };
    struct Case {
        const char* processUser;
        std::optional<uid_t> sessionUser;
        const char* expected;
    };
    // The "rootless" row makes sure that the whole name is compared, not just its first four
    // letters.
    const std::vector<Case> cases{
        {"grace", 1000, "grace"}, // not root: its own name, whoever sits at the screen
        {"grace", std::nullopt, "grace"}, {"root", 1000, "ada"},  // root: the user at the screen
        {"root", std::nullopt, "root"},   {"root", 1001, "root"}, // a user without a name
        {"root", 4242, "root"},                                   // a user the database does not know
        {"rootless", 1000, "rootless"},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(resolveConsoleUserName(testCase.processUser, FixedLocator(testCase.sessionUser), nameOf),
                  testCase.expected)
            << testCase.processUser;
    }
}

TEST(UserAccountsTest, ReadsTheUserDatabase) {
    EXPECT_EQ(userNameOf(0), "root");
    EXPECT_EQ(homeFolderOf("root"), std::filesystem::path("/root"));
    EXPECT_EQ(homeFolderOf("no-such-user-here"), std::nullopt);
    // Repeats the fallback to the decimal number, so the check also holds where the running user
    // has no name.
    EXPECT_EQ(processUserName(), userNameOf(::geteuid()).value_or(std::to_string(::geteuid())));
}

} // namespace
} // namespace vestril::platform
