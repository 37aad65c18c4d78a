#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace vestril::platform {

// A user or a group as the account database lists it.
struct AccountIdentity {
    // The user's full name (the first field of its comment), else its account name; a group's
    // name.
    std::string fullName;
    std::string posixName;
    std::int64_t posixId = 0;

    friend bool operator==(const AccountIdentity&, const AccountIdentity&) = default;
};

// The machine's administrators are the members of the first of these groups that exists. Debian has
// no "admin" group; the administrators there are those of "sudo".
inline constexpr std::array<std::string_view, 3> administratorGroupNames{"admin", "sudo", "wheel"};

// The users and groups of the machine. Tests give a database of their own.
class AccountDatabase {
public:
    virtual ~AccountDatabase() = default;

    // Look-ups by exact name; none when there is no such account.
    virtual std::optional<AccountIdentity> user(const std::string& name) const = 0;
    virtual std::optional<AccountIdentity> group(const std::string& name) const = 0;
    // Whether the user has the group as its primary group or as one of its supplementary groups.
    virtual bool isMember(const std::string& userName, std::int64_t groupId) const = 0;

    // The names of user and group numbers; none when the number has no name.
    virtual std::optional<std::string> userName(uid_t user) const = 0;
    virtual std::optional<std::string> groupName(gid_t group) const = 0;

    // The machine's own database (the name service: passwd and group).
    static const AccountDatabase& system();
};

} // namespace vestril::platform
