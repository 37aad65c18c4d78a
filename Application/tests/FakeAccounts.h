#pragma once

#include "Platform/Session/AccountDatabase.h"

#include <map>
#include <set>
#include <string>
#include <utility>

namespace vestril::app::test {

// An account database of the test's own: users and groups by name, memberships, and the names
// every user and group number reads as (so a file the test made can be "root:wheel").
class FakeAccounts : public platform::AccountDatabase {
public:
    std::map<std::string, std::int64_t> users;
    std::map<std::string, std::int64_t> groups;
    std::set<std::pair<std::string, std::int64_t>> memberships;
    std::optional<std::string> ownerName = "root";
    std::optional<std::string> groupOwnerName = "wheel";

    std::optional<platform::AccountIdentity> user(const std::string& name) const override {
        return find(users, name);
    }
    std::optional<platform::AccountIdentity> group(const std::string& name) const override {
        return find(groups, name);
    }
    bool isMember(const std::string& userName, std::int64_t groupId) const override {
        return memberships.count({userName, groupId}) > 0;
    }
    std::optional<std::string> userName(uid_t) const override { return ownerName; }
    std::optional<std::string> groupName(gid_t) const override { return groupOwnerName; }

private:
    static std::optional<platform::AccountIdentity> find(const std::map<std::string, std::int64_t>& table,
                                                         const std::string& name) {
        const auto found = table.find(name);
        if (found == table.end()) {
            return std::nullopt;
        }
        return platform::AccountIdentity{name, name, found->second};
    }
};

} // namespace vestril::app::test
