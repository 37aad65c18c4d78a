#pragma once

#include "Application/Core/IdentityCoreService.h"
#include "Application/Core/VestrilError.h"
#include "Foundation/Result.h"
#include "Platform/Files/FileOwnership.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vestril::platform {
class AccountDatabase;
}

namespace vestril::app {

// The file groups that may hold write rights on the configuration file (compared exactly).
inline constexpr std::array<std::string_view, 2> configFileAdminGroups{"wheel", "admin"};

// The rule: an administrator owner lets group and other read at most; an administrators' file
// group lets owner and other read at most; both together let other read at most; neither allows
// nothing. Read at most means no write and no execute right.
bool allowsConfigFile(const IdentityCoreService::PosixPermissions& permissions, bool ownerIsAdmin,
                      bool groupIsAdminOrWheel);

// The permissions of a mode as the check reads them: none when a set-user-ID, set-group-ID or
// sticky bit is set.
std::optional<IdentityCoreService::PosixPermissions> posixPermissions(mode_t permissions);

// A configuration file's owner, group and permissions; none for what could not be read.
struct ConfigFileAttributes {
    std::optional<std::string> owner;
    std::optional<std::string> group;
    std::optional<IdentityCoreService::PosixPermissions> permissions;
};

// The names and permissions of an ownership read from the file (or why it could not be read).
ConfigFileAttributes configFileAttributes(const Result<platform::FileOwnership, int>& ownership,
                                          const platform::AccountDatabase& accounts);

// True only when everything was read and the rule allows the file; an owner whose membership
// cannot be found counts as no administrator. Never logs.
bool hasCorrectOwnerAndPermissions(const ConfigFileAttributes& attributes,
                                   const platform::AccountDatabase& accounts);

// Returns when the file is allowed; otherwise logs why at error level and fails with
// incorrectPermissionsOnConfigFile of the path.
Result<void, VestrilError> hasConfigFileCorrectPermissions(const std::string& path,
                                                           const ConfigFileAttributes& attributes,
                                                           const platform::AccountDatabase& accounts);

} // namespace vestril::app
