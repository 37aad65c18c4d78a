/*
 * Decides whether a configuration file may be used, judging its owner, group and mode.
 * configFileAttributes turns the ownership read from the file into names and permission digits,
 * hasCorrectOwnerAndPermissions reduces the names to two yes-or-no answers, and allowsConfigFile
 * applies the rule to them. A missing attribute refuses the file outright, while an owner whose
 * lookup fails merely loses the administrator's standing. Logging is left to
 * hasConfigFileCorrectPermissions, which reports the same attributes that were judged.
 */
#include "Application/Manager/ConfigFilePermissions.h"

#include "Application/Logging/Log.h"
#include "Platform/Session/AccountDatabase.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace vestril::app {

namespace {

using Permission = IdentityCoreService::Permission;

// The comparison leans on the numeric order of Permission, so reordering its values would change
// which files pass.
bool readAtMost(Permission permission) {
    return permission <= Permission::read;
}

} // namespace

bool allowsConfigFile(const IdentityCoreService::PosixPermissions& permissions, bool ownerIsAdmin,
                      bool groupIsAdminOrWheel) {
    // The combined case has to come first. With mode 664 only the other digit, 4, is looked at and
    // the file passes, whereas the next branch would refuse it for the group's 6.
    if (ownerIsAdmin && groupIsAdminOrWheel) {
        return readAtMost(permissions.other);
    }
    if (ownerIsAdmin) {
        return readAtMost(permissions.group) && readAtMost(permissions.other);
    }
    if (groupIsAdminOrWheel) {
        return readAtMost(permissions.user) && readAtMost(permissions.other);
    }
    return false;
}

std::optional<IdentityCoreService::PosixPermissions> posixPermissions(mode_t permissions) {
    // The mode's octal digits read as a decimal number: 0o644 is 644, and any special bit makes a
    // fourth digit that the user digit refuses.
    char octal[16];
    // A 32-bit value has at most 11 octal digits, so the text always fits. File type bits must be
    // gone already, since 0o100644 would read as 100644 instead of 644.
    const int length = std::snprintf(octal, sizeof octal, "%o", static_cast<unsigned>(permissions));
    std::int64_t number = 0;
    if (length <= 0 || std::from_chars(octal, octal + length, number).ec != std::errc()) {
        return std::nullopt;
    }
    try {
        return IdentityCoreService::PosixPermissions::fromNumber(number);
    } catch (const IdentityCoreService::PosixPermissions::PermissionError&) {
        return std::nullopt;
    }
}

ConfigFileAttributes configFileAttributes(const Result<platform::FileOwnership, int>& ownership,
                                          const platform::AccountDatabase& accounts) {
    if (!ownership) {
        return {};
    }
    return {accounts.userName(ownership->owner), accounts.groupName(ownership->group),
            posixPermissions(ownership->permissions)};
}

bool hasCorrectOwnerAndPermissions(const ConfigFileAttributes& attributes,
                                   const platform::AccountDatabase& accounts) {
    if (!attributes.owner || !attributes.group || !attributes.permissions) {
        return false;
    }
    bool ownerIsAdmin = false;
    // On an IdentityError the flag stays false, and the file can still pass through its group.
    try {
        ownerIsAdmin = IdentityCoreService::isAdmin(*attributes.owner, accounts);
    } catch (const IdentityCoreService::IdentityError&) {
    }
    const bool groupIsAdminOrWheel = std::find(configFileAdminGroups.begin(), configFileAdminGroups.end(),
                                               *attributes.group) != configFileAdminGroups.end();
    return allowsConfigFile(*attributes.permissions, ownerIsAdmin, groupIsAdminOrWheel);
}

Result<void, VestrilError> hasConfigFileCorrectPermissions(const std::string& path,
                                                           const ConfigFileAttributes& attributes,
                                                           const platform::AccountDatabase& accounts) {
    if (hasCorrectOwnerAndPermissions(attributes, accounts)) {
        return {};
    }
    // All three present means that the rule refused the file; otherwise something could not be
    // read and must not be dereferenced. The caller gets the same error either way, so only the
    // log tells the two apart.
    if (attributes.owner && attributes.group && attributes.permissions) {
        log().error("Config file at '" + path + "' has the following invalid owner/permissions:\n [" +
                    *attributes.owner + ":" + *attributes.group + " -" +
                    attributes.permissions->description() + "]");
    } else {
        log().error("Unable to read the permissions and owner of the config file at '" + path + "'");
    }
    return failure(VestrilError::incorrectPermissionsOnConfigFile(path));
}

} // namespace vestril::app
