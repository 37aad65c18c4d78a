/*
 * Publishes the console user's name and the parts of a full name at launch, along one of two paths
 * chosen by the process's user. An ordinary process looks up its own user and fills all four
 * placeholders, with substitutes where needed. A root process looks up the console user instead
 * and stops early when data is missing, leaving the remaining placeholders untouched.
 */
#include "Application/Placeholders/UserPlaceholdersAppDelegateService.h"

#include "Application/Core/IdentityCoreService.h"
#include "Application/Logging/Log.h"
#include "Application/Placeholders/UserNames.h"
#include "Application/Variables/ContentManager.h"
#include "Platform/Session/AccountDatabase.h"
#include "Platform/Session/ConsoleUser.h"
#include "Platform/Session/UserAccounts.h"

#include <algorithm>

namespace vestril::app {

namespace {

using Placeholder = config::GeneralSectionPlaceholders;

// The account's full name; the account name itself when the database has no such user.
std::string fullNameOf(const std::string& userName, const platform::AccountDatabase& accounts) {
    try {
        return IdentityCoreService::identity(userName, IdentityCoreService::IdentityClass::user, accounts)
            .fullName;
    } catch (const IdentityCoreService::IdentityError&) {
        // Falling back to the account name keeps the caller going; only IdentityError is handled,
        // other exceptions pass through.
        return userName;
    }
}

} // namespace

UserPlaceholdersAppDelegateService::Environment UserPlaceholdersAppDelegateService::defaultEnvironment() {
    return Environment{ContentManager::shared(), IdentityCoreService::defaultAccounts(),
                       platform::processUserName(), platform::consoleUserName()};
}

UserPlaceholdersAppDelegateService::UserPlaceholdersAppDelegateService(Environment environment)
    : m_environment(std::move(environment)) {}

void UserPlaceholdersAppDelegateService::applicationWillFinishLaunching(const AppNotification&) {
    if (m_environment.processUserName != "root") {
        publishUserPlaceholders();
    } else {
        retrieveRootUserConstants();
    }
}

// USER_NAME comes from the console user, the other three from the process's user. A full name
// without words stores the literal texts "USER_FIRST_NAME" and "USER_LAST_NAME", as UserNames::of
// supplies them.
void UserPlaceholdersAppDelegateService::publishUserPlaceholders() const {
    ContentManager& store = m_environment.contentVariables;
    const UserNames names = UserNames::of(fullNameOf(m_environment.processUserName, m_environment.accounts));
    store.update(Placeholder::USER_NAME, m_environment.consoleUserName);
    store.update(Placeholder::USER_FULL_NAME, names.fullName);
    store.update(Placeholder::USER_FIRST_NAME, names.firstName);
    store.update(Placeholder::USER_LAST_NAME, names.lastName);
}

void UserPlaceholdersAppDelegateService::retrieveRootUserConstants() const {
    ContentManager& store = m_environment.contentVariables;
    // The console user's name is known here already: scripts see who sits at the machine.
    store.update(Placeholder::USER_NAME, m_environment.consoleUserName);
    std::string fullName;
    try {
        fullName =
            IdentityCoreService::identity(m_environment.consoleUserName,
                                          IdentityCoreService::IdentityClass::user, m_environment.accounts)
                .fullName;
    } catch (const IdentityCoreService::IdentityError& error) {
        log().warning(std::string("Failed to retrieve the full user name hen when running as root: ") +
                      error.what());
        // Only USER_NAME has been written at this point; the other three keep whatever they held.
        return;
    }
    // Must precede the split: nameWords cuts at blanks only, so a trailing newline would stick to
    // the last name.
    std::erase(fullName, '\n');
    store.update(Placeholder::USER_FULL_NAME, fullName);
    const std::vector<std::string> words = nameWords(fullName);
    // front() and back() need at least one word. The full name, though blank, is already published
    // by now.
    if (words.empty()) {
        return;
    }
    store.update(Placeholder::USER_FIRST_NAME, words.front());
    store.update(Placeholder::USER_LAST_NAME, words.back());
    log().info("Sucessfully retrieved user names when running Vestril as root");
}

} // namespace vestril::app
