#pragma once

#include "Application/Requests/CredentialType.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vestril::app {

class CredentialsKeychain;

// The device-management credentials: given once on the command line, then kept in the keychain
// through the helper and read back from it at every later launch. Held by shared pointer: the
// keychain's replies keep it until the last one has been handled.
class MDMCredentials : public std::enable_shared_from_this<MDMCredentials> {
public:
    using Credentials = std::map<CredentialType, std::string>;

    // The description of every keychain item written.
    static constexpr std::string_view keyDescription = "Vestril MDM credential";

    static std::shared_ptr<MDMCredentials> create(std::shared_ptr<CredentialsKeychain> keychain);

    MDMCredentials(const MDMCredentials&) = delete;
    MDMCredentials& operator=(const MDMCredentials&) = delete;

    // The value after "--credentialsKeychainPassword", and each credential after "-" + its raw
    // value (the first occurrence counts; an option given last, without value, is absent).
    void readFromCommandLine(const std::vector<std::string>& arguments);

    // Saves one credential, the one numbered `index` of a loop over every credential known; the last
    // one of the loop then starts the read-back, whose completion is `completion`.
    void saveToKeychain(std::size_t index, CredentialType type, const std::string& value,
                        std::function<void()> completion);

    // Reads the four kinds, storing every value found; the completion is called once, when all
    // four replies have been handled.
    void retrieveFromKeychain(std::function<void()> completion);

    // A copy of the credentials known so far.
    Credentials credentials() const;
    std::optional<std::string> password() const;

private:
    explicit MDMCredentials(std::shared_ptr<CredentialsKeychain> keychain);

    std::shared_ptr<CredentialsKeychain> m_keychain;
    // The keychain's replies change the credentials on the connection's thread.
    mutable std::mutex m_mutex;
    Credentials m_credentials;
    std::optional<std::string> m_password;
};

} // namespace vestril::app
