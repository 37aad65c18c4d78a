/*
 * Wraps the reentrant passwd look-ups, by number and by name, and copies the one wanted field out
 * of the entry. A missing entry or field gives no value.
 */
#include "Platform/Session/UserAccounts.h"

#include "Platform/Session/AccountEntry.h"

#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace vestril::platform {

std::optional<std::string> userNameOf(uid_t user) {
    // The entry's strings lie in this storage, so it has to outlive the entry and the name is
    // copied out before returning.
    std::vector<char> buffer;
    const auto entry = findAccountEntry<passwd>(
        buffer, [user](passwd* result, char* storage, std::size_t size, passwd** found) {
            return getpwuid_r(user, result, storage, size, found);
        });
    if (!entry || entry->pw_name == nullptr) {
        return std::nullopt;
    }
    return std::string(entry->pw_name);
}

std::optional<std::filesystem::path> homeFolderOf(std::string_view userName) {
    // A string_view need not end in a null character, which getpwnam_r relies on.
    const std::string name(userName);
    std::vector<char> buffer;
    const auto entry = findAccountEntry<passwd>(
        buffer, [&name](passwd* result, char* storage, std::size_t size, passwd** found) {
            return getpwnam_r(name.c_str(), result, storage, size, found);
        });
    // An empty folder counts as none.
    if (!entry || entry->pw_dir == nullptr || entry->pw_dir[0] == '\0') {
        return std::nullopt;
    }
    return std::filesystem::path(entry->pw_dir);
}

std::string processUserName() {
    const uid_t user = geteuid();
    return userNameOf(user).value_or(std::to_string(user));
}

} // namespace vestril::platform
