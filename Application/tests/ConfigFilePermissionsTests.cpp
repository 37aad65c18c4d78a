/*
 * Checks which owner, group and mode a configuration file may have, using made-up accounts in
 * place of the machine's. Attributes go first to the bare rule, hasCorrectOwnerAndPermissions,
 * then to hasConfigFileCorrectPermissions, which turns a refusal into an error with the path and a
 * log entry. The last test covers the step before both, where configFileAttributes turns what was
 * read from the file system into names and a mode.
 */
#include "Application/Manager/ConfigFilePermissions.h"
#include "Application/tests/FakeAccounts.h"
#include "Application/tests/LogRecorder.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace vestril::app {
namespace {

using PosixPermissions = IdentityCoreService::PosixPermissions;

// "ann" administers the machine (group "sudo"); "sam" is a standard account.
test::FakeAccounts machine() {
    test::FakeAccounts accounts;
    accounts.users = {{"ann", 1000}, {"sam", 1001}};
    accounts.groups = {{"sudo", 27}, {"wheel", 10}, {"staff", 50}};
    accounts.memberships = {{"ann", 27}};
    return accounts;
}

// The mode is given in decimal digits that look like the octal notation: 644 means rw-r--r--.
// posixPermissions, in contrast, takes the real octal value 0644.
ConfigFileAttributes attributes(std::string owner, std::string group, std::int64_t mode) {
    return {std::move(owner), std::move(group), PosixPermissions::fromNumber(mode)};
}

TEST(ConfigFilePermissionsTest, TheOwnerAndGroupRule) {
    const auto accounts = machine();
    const struct {
        std::string owner;
        std::string group;
        std::int64_t mode;
        bool allowed;
    } rows[] = {
        {"root", "wheel", 644, true},
        {"root", "wheel", 664, true},
        {"root", "wheel", 666, false},
        {"root", "wheel", 645, false}, // execute for other counts like write
        {"ann", "staff", 644, true},
        {"ann", "staff", 744, true}, // the owner is free
        {"ann", "staff", 664, false},
        {"ann", "staff", 654, false},
        {"sam", "admin", 464, true}, // the group is free
        {"sam", "wheel", 444, true},
        {"sam", "admin", 664, false}, // the owner may not write
        {"sam", "admin", 466, false},
        {"sam", "staff", 444, false}, // neither: never
        {"sam", "Wheel", 444, false}, // group names are compared exactly
        {"sam", "ADMIN", 444, false},
        {"nobody", "staff", 444, false}, // an unknown owner is no administrator
        {"nobody", "wheel", 444, true},
    };
    // An administrator or root as owner frees the first digit, an administrators' group the
    // second, and the last digit may hold neither write nor execute. So ann:staff passes with 744
    // but fails with 654, where the group may execute. "admin" passes although the fake accounts
    // have no such group, so the name alone decides.
    for (const auto& row : rows) {
        EXPECT_EQ(hasCorrectOwnerAndPermissions(attributes(row.owner, row.group, row.mode), accounts),
                  row.allowed)
            << row.owner << ":" << row.group << " " << row.mode;
    }
}

TEST(ConfigFilePermissionsTest, ModesWithASpecialBitOrAnythingUnreadAreRefused) {
    EXPECT_EQ(posixPermissions(0644)->description(), "rw-r--r--");
    EXPECT_EQ(posixPermissions(0), PosixPermissions::fromNumber(0));
    // The digit before the three usual ones holds the sticky (1), setgid (2) and setuid (4) bits;
    // 07777 sets them together.
    for (const mode_t special : {01644, 02644, 04644, 07777}) {
        EXPECT_EQ(posixPermissions(special), std::nullopt) << special;
    }
    const auto accounts = machine();
    // In these three checks the two values that are present would pass, so the missing one alone
    // causes the refusal.
    EXPECT_FALSE(hasCorrectOwnerAndPermissions({"root", "wheel", std::nullopt}, accounts));
    EXPECT_FALSE(
        hasCorrectOwnerAndPermissions({std::nullopt, "wheel", PosixPermissions::fromNumber(644)}, accounts));
    EXPECT_FALSE(
        hasCorrectOwnerAndPermissions({"root", std::nullopt, PosixPermissions::fromNumber(644)}, accounts));
}

TEST(ConfigFilePermissionsTest, ARefusalIsLoggedAndThrownWithTheFilesPath) {
    const auto accounts = machine();
    const std::string path = "/etc/Vestril.plist";
    {
        test::LogRecorder recorder;
        EXPECT_TRUE(hasConfigFileCorrectPermissions(path, attributes("root", "wheel", 644), accounts));
        EXPECT_TRUE(recorder.entries().empty());
    }
    const struct {
        ConfigFileAttributes attributes;
        std::string logged;
    } rows[] = {
        {attributes("root", "wheel", 666), "Config file at '/etc/Vestril.plist' has the following invalid "
                                           "owner/permissions:\n [root:wheel -rw-rw-rw-]"},
        {{"root", "wheel", posixPermissions(01644)},
         "Unable to read the permissions and owner of the config file at '/etc/Vestril.plist'"},
        {{}, "Unable to read the permissions and owner of the config file at '/etc/Vestril.plist'"},
    };
    for (const auto& row : rows) {
        // A recorder made anew for each row lets the comparison below demand exactly one entry.
        // The row with mode 01644 gets the "Unable to read" text although its owner and group are
        // known.
        test::LogRecorder recorder;
        const auto refused = hasConfigFileCorrectPermissions(path, row.attributes, accounts);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error(), VestrilError::incorrectPermissionsOnConfigFile(path));
        EXPECT_EQ(recorder.entries(),
                  (std::vector<test::LogRecorder::Entry>{{platform::LogLevel::error, row.logged}}));
    }
}

TEST(ConfigFilePermissionsTest, NamesComeFromTheAccountDatabaseAndAFailedReadFromNothing) {
    auto accounts = machine();
    // Id 1000 is ann in the users list, yet root is expected: the owner's name does not come from
    // that list. The special bit in 01640 costs the permissions but not the names.
    const auto read = configFileAttributes(platform::FileOwnership{1000, 10, 01640}, accounts);
    EXPECT_EQ(read.owner, "root");
    EXPECT_EQ(read.group, "wheel");
    EXPECT_EQ(read.permissions, std::nullopt);
    // With this name cleared the group stays empty, although id 10 is still listed in groups.
    accounts.groupOwnerName.reset();
    EXPECT_EQ(configFileAttributes(platform::FileOwnership{1000, 10, 0640}, accounts).group, std::nullopt);
    const auto unread = configFileAttributes(failure(ENOENT), accounts);
    EXPECT_FALSE(unread.owner || unread.group || unread.permissions);
}

} // namespace
} // namespace vestril::app
