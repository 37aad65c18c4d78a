/*
 * Sets up the API request manager with the device-management credentials when the application has
 * launched. Command-line credentials are read first and then masked in the process's arguments. If
 * there are any, they are saved to the keychain and used at once, and a second set-up follows with
 * the values read back. If there are none, the only set-up waits for the keychain's replies. As
 * those replies may come on another thread, SetUpOrder keeps the second set-up behind the first.
 */
#include "Application/Requests/RequestManagerAppDelegateService.h"

#include "Application/Core/ProcessArguments.h"
#include "Application/Logging/Logger.h"
#include "Application/Requests/APIRequestManager.h"
#include "Application/Requests/CommandLineMasking.h"
#include "Application/Requests/CredentialsKeychain.h"
#include "Application/Requests/MDMCredentials.h"

#include <mutex>
#include <utility>

namespace vestril::app {

namespace {

// The set-up with the command line's credentials comes first, even when the keychain's replies
// arrive before it has run: the later set-up waits for it.
class SetUpOrder {
public:
    // Runs the action at once on the calling thread if the first set-up is done, otherwise keeps
    // it for firstDone. There is one slot, so a second early call would replace the first; here
    // only the read-back's single completion calls it.
    void afterFirst(std::function<void()> later) {
        {
            const std::lock_guard lock(m_mutex);
            if (!m_firstDone) {
                m_deferred = std::move(later);
                return;
            }
        }
        later();
    }

    void firstDone() {
        std::function<void()> deferred;
        {
            const std::lock_guard lock(m_mutex);
            m_firstDone = true;
            // Setting the flag and taking the action under one lock means that a concurrent
            // afterFirst either has stored its action in time to be taken here or sees the flag
            // and runs it itself.
            deferred = std::exchange(m_deferred, nullptr);
        }
        // Runs outside the lock, so a long set-up does not hold the mutex.
        if (deferred) {
            deferred();
        }
    }

private:
    std::mutex m_mutex;
    bool m_firstDone = false;
    std::function<void()> m_deferred;
};

// Every option whose value is a secret.
std::vector<std::string> secretOptions() {
    // The dashes are part of the text because masking compares whole arguments, for example
    // "-jamfBasicAuth".
    std::vector<std::string> options{"--credentialsKeychainPassword"};
    for (const CredentialType type : allCredentialTypes) {
        options.push_back("-" + std::string(rawValue(type)));
    }
    return options;
}

} // namespace

RequestManagerAppDelegateService::Dependencies RequestManagerAppDelegateService::Dependencies::standard(
    std::function<std::shared_ptr<CredentialsKeychain>()> keychain,
    std::function<std::shared_ptr<APIRequestManager>()> requestManager) {
    return {[] { return processArguments(); }, std::move(keychain), std::move(requestManager),
            maskProcessArguments};
}

RequestManagerAppDelegateService::RequestManagerAppDelegateService(Dependencies dependencies)
    : m_dependencies(std::move(dependencies)) {}

void RequestManagerAppDelegateService::applicationDidFinishLaunching(const AppNotification&) {
    const auto credentials = MDMCredentials::create(m_dependencies.keychain());
    credentials->readFromCommandLine(m_dependencies.arguments());
    const std::shared_ptr<APIRequestManager> manager = m_dependencies.requestManager();
    // A copy taken before any keychain request, so later replies change neither the first set-up
    // nor the loop over it.
    const MDMCredentials::Credentials given = credentials->credentials();
    // Every user may read a process's command line: the secrets on it stay there no longer than
    // it takes to read them.
    if ((!given.empty() || credentials->password()) && m_dependencies.maskArguments &&
        !m_dependencies.maskArguments(secretOptions())) {
        Logger::warning(
            LogSubject::credentials,
            "The credentials given on the command line could not be hidden from the list of processes");
    }

    // A password alone also takes this path: it triggers the masking above but is not a
    // credential.
    if (given.empty()) {
        credentials->retrieveFromKeychain([credentials, manager] {
            manager->setUpManagers(credentials->credentials());
            Logger::info(LogSubject::apiRequests,
                         "Successfully initialized API manager with credentials from keychain");
        });
        return;
    }

    // Shared because the read-back may end after this method has returned.
    const auto order = std::make_shared<SetUpOrder>();
    auto readBackEnded = [order, credentials, manager] {
        order->afterFirst([credentials, manager] {
            // Read when the action runs, not when it is created, so it includes the values that
            // the keychain returned.
            const MDMCredentials::Credentials current = credentials->credentials();
            manager->setUpManagers(current);
            Logger::info(LogSubject::apiRequests,
                         "Successfully initialized API manager with some credentials (" +
                             std::to_string(current.size()) + ")");
        });
    };
    std::size_t index = 0;
    // The copy has as many entries as the map in credentials, which saveToKeychain needs to
    // recognise the last one.
    for (const auto& [type, value] : given) {
        credentials->saveToKeychain(index++, type, value, readBackEnded);
    }
    // Requests can be sent with the given credentials without waiting for the keychain.
    manager->setUpManagers(given);
    Logger::info(LogSubject::apiRequests,
                 "Successfully initialized API manager with credentials from command line");
    // Must come after setUpManagers: called earlier, it would let the read-back's set-up run first
    // and then be overwritten by the command line's.
    order->firstDone();
}

} // namespace vestril::app
