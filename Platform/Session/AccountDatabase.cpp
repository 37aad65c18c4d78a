/*
 * Answers questions about users and groups from the system's name service through the reentrant C
 * look-ups. Each method gives the look-up a local buffer, which findAccountEntry enlarges as
 * needed, and copies what it returns into strings of its own before that buffer goes. Nothing is
 * cached, so each call asks the name service again.
 */
#include "Platform/Session/AccountDatabase.h"

#include "Platform/Session/AccountEntry.h"
#include "Platform/Session/UserAccounts.h"

#include <algorithm>
#include <grp.h>
#include <pwd.h>
#include <vector>

namespace vestril::platform {

namespace {

// The entry's strings point into the buffer, so the caller must keep the buffer alive and
// unchanged while it reads them.
std::optional<passwd> userEntry(const std::string& name, std::vector<char>& buffer) {
    return findAccountEntry<passwd>(buffer,
                                    [&name](passwd* entry, char* storage, std::size_t size, passwd** found) {
                                        return getpwnam_r(name.c_str(), entry, storage, size, found);
                                    });
}

std::optional<group> groupEntry(const std::string& name, std::vector<char>& buffer) {
    return findAccountEntry<group>(buffer,
                                   [&name](group* entry, char* storage, std::size_t size, group** found) {
                                       return getgrnam_r(name.c_str(), entry, storage, size, found);
                                   });
}

class SystemAccountDatabase final : public AccountDatabase {
public:
    std::optional<AccountIdentity> user(const std::string& name) const override {
        std::vector<char> buffer;
        const auto entry = userEntry(name, buffer);
        if (!entry || entry->pw_name == nullptr) {
            return std::nullopt;
        }
        std::string fullName = entry->pw_gecos == nullptr ? std::string() : std::string(entry->pw_gecos);
        // Keeps the text before the first comma: "Build Agent,Room 5" gives "Build Agent". Without
        // a comma, find returns npos and the whole text stays; ",Room 5" gives an empty name, and
        // the account name takes its place.
        fullName = fullName.substr(0, fullName.find(','));
        if (fullName.empty()) {
            fullName = entry->pw_name;
        }
        return AccountIdentity{fullName, entry->pw_name, static_cast<std::int64_t>(entry->pw_uid)};
    }

    std::optional<AccountIdentity> group(const std::string& name) const override {
        std::vector<char> buffer;
        const auto entry = groupEntry(name, buffer);
        if (!entry || entry->gr_name == nullptr) {
            return std::nullopt;
        }
        return AccountIdentity{entry->gr_name, entry->gr_name, static_cast<std::int64_t>(entry->gr_gid)};
    }

    // getgrouplist adds the primary group it is given to the list, so one search covers primary
    // and supplementary groups. An unknown user is a member of nothing.
    bool isMember(const std::string& userName, std::int64_t groupId) const override {
        std::vector<char> buffer;
        const auto entry = userEntry(userName, buffer);
        if (!entry) {
            return false;
        }
        std::vector<gid_t> groups(64);
        int count = static_cast<int>(groups.size());
        // When the array is too small, the call returns -1 and sets count to the size needed: for
        // a user in 100 groups the first try with 64 fails, and the second with 100 succeeds.
        while (getgrouplist(userName.c_str(), entry->pw_gid, groups.data(), &count) < 0) {
            // A count that asks for no more room would repeat the same call forever, so it ends
            // the search, as does one above 65536.
            if (count <= static_cast<int>(groups.size()) || count > 65536) {
                return false;
            }
            groups.resize(static_cast<std::size_t>(count));
        }
        groups.resize(static_cast<std::size_t>(count));
        return std::any_of(groups.begin(), groups.end(),
                           [groupId](gid_t each) { return static_cast<std::int64_t>(each) == groupId; });
    }

    std::optional<std::string> userName(uid_t user) const override { return userNameOf(user); }

    std::optional<std::string> groupName(gid_t groupId) const override {
        std::vector<char> buffer;
        // The leading colons name the C struct; inside this class, plain "group" is the method.
        const auto entry = findAccountEntry<::group>(
            buffer, [groupId](::group* found, char* storage, std::size_t size, ::group** result) {
                return getgrgid_r(groupId, found, storage, size, result);
            });
        if (!entry || entry->gr_name == nullptr) {
            return std::nullopt;
        }
        return std::string(entry->gr_name);
    }
};

} // namespace

const AccountDatabase& AccountDatabase::system() {
    static const SystemAccountDatabase database;
    return database;
}

} // namespace vestril::platform
