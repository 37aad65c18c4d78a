/*
 * Decides whether a quit request may go ahead, from two flags that the setters keep and also
 * publish as text to the content store. A refused request ends in a notification and a log line,
 * an accepted one in a call to the termination service.
 */
#include "Application/Termination/AppTerminationManager.h"

#include "Application/Core/NotificationCenter.h"
#include "Application/Logging/Log.h"
#include "Application/Termination/AppTerminationService.h"
#include "Application/Variables/ContentManager.h"
#include "Configuration/Sections/Configuration.h"
#include "Platform/Dispatch/MainQueue.h"

namespace vestril::app {

AppTerminationManager::AppTerminationManager(Config<bool> userCanQuitIfInstallationIsIncomplete,
                                             std::function<AppTermination&()> terminationService,
                                             NotificationCenter& notificationCenter, ContentManager& store)
    : m_userCanQuitIfInstallationIsIncomplete(std::move(userCanQuitIfInstallationIsIncomplete)),
      m_terminationService(std::move(terminationService)), m_notificationCenter(notificationCenter),
      m_store(store) {}

void AppTerminationManager::tryToQuitApplication() {
    platform::assertMainThread();
    // The installation is judged first, so when a mandatory file is missing too, only the
    // installation notice is posted. The configured permission is read at each attempt, and only
    // while the installation is incomplete.
    if (!isInstallationComplete() && !m_userCanQuitIfInstallationIsIncomplete.wrappedValue()) {
        m_notificationCenter.post(QuitNotifications::notAllMonitorsInstalled);
        log().info("App termination prevented since the installation is not complete");
        return;
    }
    if (areMandatoryFilesPresent()) {
        if (areTerminationActionsPending()) {
            m_notificationCenter.post(QuitNotifications::showExitAlert);
        }
        // The service is obtained at the moment of quitting, not at construction, so it need not
        // exist when the gate is built.
        m_terminationService().terminateApplication();
        return;
    }
    m_notificationCenter.post(QuitNotifications::notAllMonitoredFilesPresent);
    log().info(
        "App termination prevented since at least one mandatory monitored file isn't present on the device");
}

void AppTerminationManager::setInstallationComplete(bool complete) {
    // The flag changes before the store is updated, so code that reacts to the published value
    // already finds the new flag here.
    m_isInstallationComplete = complete;
    m_store.update(config::GeneralSectionPlaceholders::INSTALLATION_COMPLETE, complete ? "true" : "false");
}

void AppTerminationManager::setMandatoryFilesPresent(bool present) {
    m_areMandatoryFilesPresent = present;
    m_store.update(config::GeneralSectionPlaceholders::ALL_MANDATORY_FILES_PRESENT,
                   present ? "true" : "false");
}

} // namespace vestril::app
