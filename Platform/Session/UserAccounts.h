#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace vestril::platform {

// The account name of a user number, from the user database.
std::optional<std::string> userNameOf(uid_t user);

// The home folder the user database gives for an account name.
std::optional<std::filesystem::path> homeFolderOf(std::string_view userName);

// The account name of the process's (effective) user; its number in decimal when it has no name.
std::string processUserName();

} // namespace vestril::platform
