/*
 * Gathers the device-management credentials from the command line and from the keychain into one
 * map guarded by a mutex. Values read from the command line are saved one by one, and the last
 * save starts a read-back of every kind, which merges what the keychain holds into the map.
 * Without command-line values the read can be started directly. The completion runs after the last
 * reply, so the map then holds whatever could be read.
 */
#include "Application/Requests/MDMCredentials.h"

#include "Application/Core/ProcessArguments.h"
#include "Application/Logging/Logger.h"
#include "Application/Requests/CredentialsKeychain.h"

#include <atomic>
#include <utility>

namespace vestril::app {

// The constructor is private, which rules out make_shared. The shared owner is required:
// shared_from_this in retrieveFromKeychain throws without one.
std::shared_ptr<MDMCredentials> MDMCredentials::create(std::shared_ptr<CredentialsKeychain> keychain) {
    return std::shared_ptr<MDMCredentials>(new MDMCredentials(std::move(keychain)));
}

MDMCredentials::MDMCredentials(std::shared_ptr<CredentialsKeychain> keychain)
    : m_keychain(std::move(keychain)) {}

void MDMCredentials::readFromCommandLine(const std::vector<std::string>& arguments) {
    std::optional<std::string> password = commandLineValue("credentialsKeychainPassword", true, arguments);
    // Collected locally first, so the mutex is held only to store the values and not while parsing
    // and logging.
    Credentials found;
    for (const CredentialType type : allCredentialTypes) {
        if (auto value = commandLineValue(rawValue(type), false, arguments)) {
            Logger::info(LogSubject::credentials, "Successfully retrieved '" + std::string(rawValue(type)) +
                                                      "' credential from command line");
            found[type] = std::move(*value);
        }
    }
    const std::lock_guard lock(m_mutex);
    // The password is replaced even when absent, whereas a credential kind that was not given
    // keeps its earlier value.
    m_password = std::move(password);
    for (auto& [type, value] : found) {
        m_credentials[type] = std::move(value);
    }
}

void MDMCredentials::saveToKeychain(std::size_t index, CredentialType type, const std::string& value,
                                    std::function<void()> completion) {
    const std::string title(rawValue(type));
    // The outcome is only logged: a failed save does not stop the read-back.
    m_keychain->save(
        value, title, std::string(keyDescription), [title](const commandline::HelperResult& result) {
            if (result) {
                Logger::info(LogSubject::credentials,
                             "Successfully saved/updated " + title + " credential into the keychain");
            } else {
                Logger::warning(LogSubject::credentials,
                                "Unable to save " + title + " credential. " + result.error().description());
            }
        });
    // With two credentials, index 0 gives 1 and does nothing, index 1 gives 2 and starts the
    // read-back. This holds only if the caller's loop covers as many entries as the map has. The
    // last save's reply is not awaited.
    if (index + 1 == credentials().size()) {
        retrieveFromKeychain(std::move(completion));
    }
}

void MDMCredentials::retrieveFromKeychain(std::function<void()> completion) {
    // Replies come in order on one connection; counting them also holds when a call fails before
    // it is sent, on this thread.
    struct ReadBack {
        std::atomic<std::size_t> handled{0};
        std::function<void()> completion;
    };
    auto readBack = std::make_shared<ReadBack>();
    readBack->completion = std::move(completion);
    for (const CredentialType type : allCredentialTypes) {
        m_keychain->read(std::string(rawValue(type)), [self = shared_from_this(), readBack,
                                                       type](const commandline::HelperResult& result) {
            // A failed read leaves the map as it was, so a command-line value of that kind
            // survives, but the reply is still counted below.
            if (result) {
                {
                    // The lock ends with this block because the completion may call credentials(),
                    // which takes the same non-recursive mutex.
                    const std::lock_guard lock(self->m_mutex);
                    self->m_credentials[type] = *result;
                }
                Logger::info(LogSubject::credentials, "Successfully retrieved '" +
                                                          std::string(rawValue(type)) +
                                                          "' credential from keychain");
            }
            // The increment returns a distinct count to each reply, so only the one that reaches 4
            // calls the completion, whichever thread it is on.
            if (++readBack->handled == allCredentialTypes.size() && readBack->completion) {
                readBack->completion();
            }
        });
    }
}

MDMCredentials::Credentials MDMCredentials::credentials() const {
    const std::lock_guard lock(m_mutex);
    return m_credentials;
}

std::optional<std::string> MDMCredentials::password() const {
    const std::lock_guard lock(m_mutex);
    return m_password;
}

} // namespace vestril::app
