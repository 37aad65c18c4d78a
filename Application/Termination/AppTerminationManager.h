#pragma once

#include "Application/Termination/AppTermination.h"
#include "Application/Variables/FieldWrappers.h"

#include <atomic>
#include <functional>

namespace vestril::app {

class ContentManager;
class NotificationCenter;

// The quit gate: refuses while the installation is incomplete (unless the configuration allows
// quitting then) or while a mandatory monitored file is missing, posting the notification that
// shows the configured alert; otherwise hands over to the termination service.
//
// It starts with the installation complete and every mandatory file present: only the monitor
// notifier, which exists when there are monitors, moves the two flags, so a configuration without
// monitors can quit. The flags are written from the monitoring threads and read on the main thread.
class AppTerminationManager : public AppTerminationManagerProtocol {
public:
    AppTerminationManager(Config<bool> userCanQuitIfInstallationIsIncomplete,
                          std::function<AppTermination&()> terminationService,
                          NotificationCenter& notificationCenter, ContentManager& store);
    AppTerminationManager(const AppTerminationManager&) = delete;
    AppTerminationManager& operator=(const AppTerminationManager&) = delete;

    // The process's gate: the application root's (AppManager::quitGate), created on first use.
    static AppTerminationManager& shared();

    // On the main thread.
    void tryToQuitApplication() override;

    // Each set publishes INSTALLATION_COMPLETE, "true" or "false", silently; the initial value is not
    // published.
    bool isInstallationComplete() const { return m_isInstallationComplete; }
    void setInstallationComplete(bool complete);

    // Each set publishes ALL_MANDATORY_FILES_PRESENT the same way.
    bool areMandatoryFilesPresent() const { return m_areMandatoryFilesPresent; }
    void setMandatoryFilesPresent(bool present);

    // Set by the action-set manager when it registers a termination set; cleared by the termination
    // service each time a termination set completes.
    bool areTerminationActionsPending() const { return m_areTerminationActionsPending; }
    void setTerminationActionsPending(bool pending) { m_areTerminationActionsPending = pending; }

private:
    Config<bool> m_userCanQuitIfInstallationIsIncomplete;
    std::function<AppTermination&()> m_terminationService;
    NotificationCenter& m_notificationCenter;
    ContentManager& m_store;
    std::atomic<bool> m_isInstallationComplete{true};
    std::atomic<bool> m_areTerminationActionsPending{false};
    std::atomic<bool> m_areMandatoryFilesPresent{true};
};

} // namespace vestril::app
