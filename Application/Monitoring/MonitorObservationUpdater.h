#pragma once

#include "Application/Monitoring/MonitorLists.h"
#include "Notifier/AppMonitorUpdate.h"
#include "Notifier/ObservationError.h"
#include "Notifier/Serializable.h"

#include <memory>

namespace vestril::notifier {
template <Serializable Message> class Observer;
}

namespace vestril::app {

// Applies the monitor updates that scripts post through the notifier tool: every application
// monitor whose name or package identifier is the received name, case ignored, takes the state,
// whatever its installer.
class MonitorObservationUpdater : public std::enable_shared_from_this<MonitorObservationUpdater> {
public:
    MonitorObservationUpdater();
    ~MonitorObservationUpdater();
    MonitorObservationUpdater(const MonitorObservationUpdater&) = delete;
    MonitorObservationUpdater& operator=(const MonitorObservationUpdater&) = delete;

    Monitoring<MonitorLists, ApplicationMonitors> monitors = appMonitorsWrapper({});

    // Registers with the monitor-update notification; the registration lives as long as the updater.
    void observe();
    bool isObserving() const { return m_observation != nullptr; }

    // What the registration's handler runs for each notification: logs it, then applies it.
    static void receive(const std::weak_ptr<MonitorObservationUpdater>& updater,
                        const notifier::ObservationResult<notifier::AppMonitorUpdate>& result);

    void update(const notifier::AppMonitorUpdate& update);
    ApplicationMonitors matchingMonitors(const std::string& name) const;

    static InstallationState installationState(notifier::AppMonitorUpdate::State state);

private:
    std::unique_ptr<notifier::Observer<notifier::AppMonitorUpdate>> m_observation;
};

} // namespace vestril::app
