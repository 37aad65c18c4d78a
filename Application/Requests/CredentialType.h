#pragma once

#include <array>
#include <string_view>

namespace vestril::app {

// The device-management credentials. The raw value is both the command-line option (after one dash)
// and the title of the keychain item that keeps it.
enum class CredentialType { jamfBasicAuth, jamfProBasicAuth, airwatchBasicAuth, airwatchApiKey };

inline constexpr std::array allCredentialTypes{
    CredentialType::jamfBasicAuth, CredentialType::jamfProBasicAuth, CredentialType::airwatchBasicAuth,
    CredentialType::airwatchApiKey};

constexpr std::string_view rawValue(CredentialType type) {
    switch (type) {
    case CredentialType::jamfBasicAuth:
        return "jamfBasicAuth";
    case CredentialType::jamfProBasicAuth:
        return "jamfProBasicAuth";
    case CredentialType::airwatchBasicAuth:
        return "airwatchBasicAuth";
    case CredentialType::airwatchApiKey:
        return "airwatchApiKey";
    }
    return "";
}

} // namespace vestril::app
