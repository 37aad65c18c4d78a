#include "Platform/Session/UserAccounts.h"

#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace vestril::platform {

namespace {

// Calls the reentrant look-up with a buffer that grows until the entry fits.
template <class Lookup> std::optional<passwd> findEntry(std::vector<char>& buffer, Lookup lookup) {
    buffer.resize(1024);
    while (true) {
        passwd entry{};
        passwd* found = nullptr;
        const int error = lookup(&entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < 1024 * 1024) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || found == nullptr) {
            return std::nullopt;
        }
        return entry;
    }
}

} // namespace

std::optional<std::string> userNameOf(uid_t user) {
    std::vector<char> buffer;
    const auto entry =
        findEntry(buffer, [user](passwd* result, char* storage, std::size_t size, passwd** found) {
            return getpwuid_r(user, result, storage, size, found);
        });
    if (!entry || entry->pw_name == nullptr) {
        return std::nullopt;
    }
    return std::string(entry->pw_name);
}

std::optional<std::filesystem::path> homeFolderOf(std::string_view userName) {
    const std::string name(userName);
    std::vector<char> buffer;
    const auto entry =
        findEntry(buffer, [&name](passwd* result, char* storage, std::size_t size, passwd** found) {
            return getpwnam_r(name.c_str(), result, storage, size, found);
        });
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
