#pragma once

#include <cstdint>
#include <optional>
#include <string>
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
