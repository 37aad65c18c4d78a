/*
 * Turns account look-ups into identities or exceptions, and decimal mode numbers into three
 * permissions that can be printed and compared. The administrator check is built on the same
 * look-up by name that callers use, and treats its exception as a sign to try the next group.
 * Permissions rest on their three bits: the range check, the text and the comparison weight all
 * read the octal digit. Nothing here keeps state between calls.
 */
#include "Application/Core/IdentityCoreService.h"

#include "Platform/Session/AccountDatabase.h"

#include <array>
#include <string_view>

namespace vestril::app {

namespace {

template <class... Handlers> struct Overloaded : Handlers... { using Handlers::operator()...; };
// Lets the visitor be written as a braced list of lambdas, whose types are deduced.
template <class... Handlers> Overloaded(Handlers...) -> Overloaded<Handlers...>;

using Identity = IdentityCoreService::Identity;
using IdentityError = IdentityCoreService::IdentityError;
using Permission = IdentityCoreService::Permission;

// The visit needs one return type from all four lambdas, so the three that build a plain string
// name the optional explicitly. Only CfError can give no text.
std::optional<std::string> describe(const IdentityError::Case& errorCase) {
    return std::visit(Overloaded{
                          [](const IdentityError::CfError& error) { return error.description; },
                          [](const IdentityError::Unhandled& error) -> std::optional<std::string> {
                              return "Unhandled error. " + error.text;
                          },
                          [](const IdentityError::Conversion& error) -> std::optional<std::string> {
                              return "Unable to convert " + error.from + " to " + error.to;
                          },
                          [](const IdentityError::NoIdentityFound&) -> std::optional<std::string> {
                              return "No identity could be retrieved";
                          },
                      },
                      errorCase);
}

} // namespace

// The description is computed from m_case because the parameter has already been moved from; this
// needs m_case to stay declared before m_description.
IdentityError::IdentityError(Case errorCase)
    : m_case(std::move(errorCase)), m_description(describe(m_case)) {}

// The pointer refers to the exception's own string and lives no longer than it; an error without a
// description gives an empty string, not null.
const char* IdentityError::what() const noexcept {
    return m_description ? m_description->c_str() : "";
}

// The message reads m_target, since the parameter has been moved from by then. The number is the
// single digit that failed, not the whole mode.
IdentityCoreService::PosixPermissions::PermissionError::PermissionError(std::int64_t number,
                                                                        std::string target)
    : m_number(number), m_target(std::move(target)),
      m_description("Invalid permission number: " + std::to_string(number) + " for '" + m_target +
                    "'. Allowed: 0 <= number <= 7.") {}

// Splits by division: 644 gives 6, then 44 gives 4 and 4. The hundreds are not reduced further, so
// 1000 gives 10 and fails for "user", while 648 fails with 8 for "other". A negative number leaves
// a negative part, so -1 fails for "other".
IdentityCoreService::PosixPermissions IdentityCoreService::PosixPermissions::fromNumber(std::int64_t number) {
    const std::int64_t hundreds = number / 100;
    const std::int64_t rest = number - hundreds * 100;
    const std::int64_t tens = rest / 10;
    const std::int64_t units = rest - tens * 10;
    const auto digit = [](std::int64_t value, const char* target) {
        if (value < 0 || value > 7) {
            throw PermissionError(value, target);
        }
        // The range check above ensures that permission() returns a value to dereference.
        return *permission(static_cast<int>(value));
    };
    PosixPermissions permissions;
    permissions.user = digit(hundreds, "user");
    permissions.group = digit(tens, "group");
    permissions.other = digit(units, "other");
    return permissions;
}

std::string IdentityCoreService::PosixPermissions::description() const {
    return IdentityCoreService::description(user) + IdentityCoreService::description(group) +
           IdentityCoreService::description(other);
}

// Each value from 0 to 7 has an enumerator, so the cast after the check gives a named one.
std::optional<Permission> IdentityCoreService::permission(int rawValue) {
    if (rawValue < 0 || rawValue > 7) {
        return std::nullopt;
    }
    return static_cast<Permission>(rawValue);
}

std::string IdentityCoreService::description(Permission permission) {
    const int bits = static_cast<int>(permission);
    std::string text = "---";
    if ((bits & 4) != 0) {
        text[0] = 'r';
    }
    if ((bits & 2) != 0) {
        text[1] = 'w';
    }
    if ((bits & 1) != 0) {
        text[2] = 'x';
    }
    return text;
}

// Swaps the weights of read and execute. Read-write (6) weighs 1 + 2 = 3 and execute (1) weighs 4,
// so read-write sorts below execute. The eight weights differ, so two permissions tie only when
// they are equal.
int IdentityCoreService::sortOrder(Permission permission) {
    const int bits = static_cast<int>(permission);
    return ((bits & 4) != 0 ? 1 : 0) + ((bits & 2) != 0 ? 2 : 0) + ((bits & 1) != 0 ? 4 : 0);
}

bool IdentityCoreService::isAdmin(const std::string& userName, const platform::AccountDatabase& accounts) {
    if (userName == "root") {
        return true;
    }
    std::optional<Identity> administrators;
    for (const auto name : platform::administratorGroupNames) {
        try {
            administrators = identity(std::string(name), IdentityClass::group, accounts);
            // The first group found settles the choice: membership of a later one is not looked
            // at.
            break;
        } catch (const IdentityError&) {
        }
    }
    if (!administrators) {
        // Thrown before the user is looked up, so with no group present the user's existence is
        // not checked.
        throw IdentityError(IdentityError::NoIdentityFound{});
    }
    const Identity user = identity(userName, IdentityClass::user, accounts);
    // Membership is asked with the posixName from the account record, not the name the caller
    // passed.
    return accounts.isMember(user.posixName, administrators->posixId);
}

Identity IdentityCoreService::identity(const std::string& name, IdentityClass identityClass,
                                       const platform::AccountDatabase& accounts) {
    const auto found = identityClass == IdentityClass::user ? accounts.user(name) : accounts.group(name);
    if (!found) {
        throw IdentityError(IdentityError::NoIdentityFound{});
    }
    return Identity{identityClass, found->fullName, found->posixName, found->posixId};
}

const platform::AccountDatabase& IdentityCoreService::defaultAccounts() {
    return platform::AccountDatabase::system();
}

bool operator<(Permission lhs, Permission rhs) {
    return IdentityCoreService::sortOrder(lhs) < IdentityCoreService::sortOrder(rhs);
}
bool operator<=(Permission lhs, Permission rhs) {
    return IdentityCoreService::sortOrder(lhs) <= IdentityCoreService::sortOrder(rhs);
}
bool operator>(Permission lhs, Permission rhs) {
    return IdentityCoreService::sortOrder(lhs) > IdentityCoreService::sortOrder(rhs);
}
bool operator>=(Permission lhs, Permission rhs) {
    return IdentityCoreService::sortOrder(lhs) >= IdentityCoreService::sortOrder(rhs);
}

} // namespace vestril::app
