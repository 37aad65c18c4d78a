/*
 * Checks how file modes are turned into permissions, how identity errors read, and who counts as
 * an administrator. The mode and error tests work on plain values. The administrator tests use
 * fake accounts, so that groups and memberships can be varied freely, while the last test asks the
 * accounts of the machine it runs on.
 */
#include "Application/Core/IdentityCoreService.h"
#include "Application/tests/FakeAccounts.h"

#include <gtest/gtest.h>

namespace vestril::app {
namespace {

using PosixPermissions = IdentityCoreService::PosixPermissions;
using Permission = IdentityCoreService::Permission;
using IdentityError = IdentityCoreService::IdentityError;

TEST(PosixPermissionsTest, ReadsTheOctalDigitsOfAModeWrittenInDecimal) {
    // The decimal digits are taken one by one as user, group and other: 755 gives 7, 5 and 5.
    // Missing leading digits count as zero, so 40 is 0, 4 and 0 and only the group may read.
    const struct {
        std::int64_t number;
        std::string description;
    } rows[] = {
        {755, "rwxr-xr-x"}, {644, "rw-r--r--"}, {0, "---------"},  {777, "rwxrwxrwx"},
        {421, "r---w---x"}, {356, "-wxr-xrw-"}, {40, "---r-----"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(PosixPermissions::fromNumber(row.number).description(), row.description) << row.number;
    }
    const PosixPermissions mode755 = PosixPermissions::fromNumber(755);
    EXPECT_EQ(mode755.user, Permission::readWriteExecute);
    EXPECT_EQ(mode755.group, Permission::readExecute);
    EXPECT_EQ(mode755.other, Permission::readExecute);
}

TEST(PosixPermissionsTest, RefusesADigitAboveSevenUserFirst) {
    // The user part is all that stands before the last two digits, so 1644 is refused for 16 and
    // not for 1. In 889 all three parts are too high or at the limit of it, and the user's 8 is
    // the one reported. For -1 the division by 100 and by 10 leaves 0, and the remainder -1 falls
    // to other.
    const struct {
        std::int64_t number;
        std::int64_t digit;
        std::string target;
    } rows[] = {
        {8, 8, "other"}, {780, 8, "group"}, {1644, 16, "user"}, {889, 8, "user"}, {-1, -1, "other"},
    };
    for (const auto& row : rows) {
        try {
            PosixPermissions::fromNumber(row.number);
            // Reached only when the number was accepted; without it a missing exception would pass
            // unnoticed.
            ADD_FAILURE() << row.number << " was taken";
        } catch (const PosixPermissions::PermissionError& error) {
            EXPECT_EQ(error.number(), row.digit) << row.number;
            EXPECT_EQ(error.target(), row.target) << row.number;
        }
    }
    EXPECT_STREQ(PosixPermissions::PermissionError(8, "other").what(),
                 "Invalid permission number: 8 for 'other'. Allowed: 0 <= number <= 7.");
}

TEST(PosixPermissionsTest, PermissionsOrderByReadWriteExecuteWeights) {
    // The order weighs read as 1, write as 2 and execute as 4, the reverse of the digits in a
    // mode. Read and write together therefore sort at 3, although their mode digit is 6. The
    // position in this array is the expected sort order, so the entries must not be rearranged.
    const Permission ascending[] = {Permission::noPermissions, Permission::read,
                                    Permission::write,         Permission::readWrite,
                                    Permission::execute,       Permission::readExecute,
                                    Permission::writeExecute,  Permission::readWriteExecute};
    for (std::size_t lower = 0; lower < std::size(ascending); ++lower) {
        EXPECT_EQ(IdentityCoreService::sortOrder(ascending[lower]), static_cast<int>(lower));
        // Starting above the lower index visits each unordered pair once, 28 pairs for the eight
        // values.
        for (std::size_t higher = lower + 1; higher < std::size(ascending); ++higher) {
            EXPECT_TRUE(ascending[lower] < ascending[higher]) << lower << " " << higher;
            EXPECT_TRUE(ascending[higher] > ascending[lower]) << lower << " " << higher;
            EXPECT_FALSE(ascending[higher] <= ascending[lower]) << lower << " " << higher;
        }
        EXPECT_TRUE(ascending[lower] >= ascending[lower]);
    }
    // Here the argument is a mode digit and not a sort weight: 6 is 4 for read plus 2 for write.
    // Values outside 0 to 7 give no permission instead of throwing.
    EXPECT_EQ(IdentityCoreService::permission(8), std::nullopt);
    EXPECT_EQ(IdentityCoreService::permission(-1), std::nullopt);
    EXPECT_EQ(IdentityCoreService::permission(6), Permission::readWrite);
}

TEST(IdentityErrorTest, Texts) {
    EXPECT_EQ(IdentityError(IdentityError::NoIdentityFound{}).description(),
              "No identity could be retrieved");
    EXPECT_EQ(IdentityError(IdentityError::Unhandled{"odd"}).description(), "Unhandled error. odd");
    EXPECT_EQ(IdentityError(IdentityError::Conversion{"CFArray", "[CSIdentity]"}).description(),
              "Unable to convert CFArray to [CSIdentity]");
    EXPECT_EQ(IdentityError(IdentityError::CfError{"down"}).description(), "down");
    // An error that carries no text has no description at all, which differs from an empty one.
    EXPECT_EQ(IdentityError(IdentityError::CfError{}).description(), std::nullopt);
}

TEST(IdentityCoreServiceTest, AdministratorsAreTheMembersOfTheFirstAdministratorsGroupThatExists) {
    test::FakeAccounts accounts;
    accounts.users = {{"ann", 1000}, {"bob", 1001}};
    accounts.groups = {{"sudo", 27}, {"wheel", 10}};
    accounts.memberships = {{"ann", 27}, {"bob", 10}};
    // No "admin" group: "sudo" decides, and "wheel" is never asked.
    EXPECT_TRUE(IdentityCoreService::isAdmin("ann", accounts));
    EXPECT_FALSE(IdentityCoreService::isAdmin("bob", accounts));

    // Once "admin" exists it decides alone. Ann, a member of "sudo" only, loses the role, and Bob
    // gains it through group 80.
    accounts.groups["admin"] = 80;
    accounts.memberships.insert({"bob", 80});
    EXPECT_FALSE(IdentityCoreService::isAdmin("ann", accounts));
    EXPECT_TRUE(IdentityCoreService::isAdmin("bob", accounts));
}

TEST(IdentityCoreServiceTest, RootNeedsNoLookUpAndAnUnknownNameThrows) {
    test::FakeAccounts empty;
    // The accounts are empty here, so the answer for root cannot depend on any user or group being
    // found.
    EXPECT_TRUE(IdentityCoreService::isAdmin("root", empty));
    // No administrators' group at all.
    EXPECT_THROW(IdentityCoreService::isAdmin("ann", empty), IdentityError);

    test::FakeAccounts accounts;
    // The group exists this time, so the exception can only be about the user: an unknown name is
    // an error and not simply a "no".
    accounts.groups = {{"sudo", 27}};
    try {
        IdentityCoreService::isAdmin("nobody-here", accounts);
        ADD_FAILURE() << "an unknown user was judged";
    } catch (const IdentityError& error) {
        EXPECT_EQ(error, IdentityError(IdentityError::NoIdentityFound{}));
    }
}

TEST(IdentityCoreServiceTest, FindsTheMachinesOwnRootAccount) {
    // No fake is passed, so this relies on a system where both the user and the group with number
    // 0 are called "root".
    const auto root = IdentityCoreService::identity("root", IdentityCoreService::IdentityClass::user);
    EXPECT_EQ(root.posixName, "root");
    EXPECT_EQ(root.posixId, 0);
    const auto rootGroup = IdentityCoreService::identity("root", IdentityCoreService::IdentityClass::group);
    EXPECT_EQ(rootGroup.posixId, 0);
    EXPECT_THROW(
        IdentityCoreService::identity("no such account here", IdentityCoreService::IdentityClass::user),
        IdentityError);
    EXPECT_EQ(IdentityCoreService::defaultAccounts().groupName(0), "root");
    EXPECT_TRUE(IdentityCoreService::defaultAccounts().isMember("root", 0));
}

} // namespace
} // namespace vestril::app
