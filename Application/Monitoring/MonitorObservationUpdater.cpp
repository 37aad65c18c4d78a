/*
 * Turns monitor updates received as notifications into installation states on the application
 * monitors they name. The handler that observe() registers passes each result to receive(), which
 * logs it and, while the updater is alive, hands the message to update(). That step translates the
 * notifier's state once and sets it on whatever matchingMonitors() finds, so an unknown name
 * changes nothing. An error result ends in a warning and touches no monitor.
 */
#include "Application/Monitoring/MonitorObservationUpdater.h"

#include "Application/Logging/Logger.h"
#include "Application/Monitoring/TextCase.h"
#include "Notifier/Observer.h"

namespace vestril::app {

MonitorObservationUpdater::MonitorObservationUpdater() = default;
MonitorObservationUpdater::~MonitorObservationUpdater() = default;

void MonitorObservationUpdater::observe() {
    // Needs a shared_ptr that already owns the updater. Without one, as in the constructor,
    // weak_from_this() is empty and notifications would be logged but not applied.
    std::weak_ptr<MonitorObservationUpdater> weakSelf = weak_from_this();
    m_observation = notifier::Observer<notifier::AppMonitorUpdate>::monitorUpdate(
        [weakSelf](const notifier::ObservationResult<notifier::AppMonitorUpdate>& result) {
            receive(weakSelf, result);
        });
}

void MonitorObservationUpdater::receive(
    const std::weak_ptr<MonitorObservationUpdater>& updater,
    const notifier::ObservationResult<notifier::AppMonitorUpdate>& result) {
    if (!result) {
        Logger::warning(LogSubject::monitoring, "Error upon monitor update notification reception. "
                                                "ObservationError(message: \"" +
                                                    result.error().message.toStdString() + "\")");
        return;
    }
    const auto& message = *result;
    Logger::info(LogSubject::monitoring,
                 "Received monitor update notification. [ name: " + message.name.toStdString() +
                     ", state: " + notifier::AppMonitorUpdate::text(message.state).toStdString() + " ]");
    // The locked pointer keeps the updater alive until update() returns, even if its other owners
    // let go meanwhile.
    if (const auto alive = updater.lock())
        alive->update(message);
}

void MonitorObservationUpdater::update(const notifier::AppMonitorUpdate& update) {
    const auto state = installationState(update.state);
    for (const auto& monitor : matchingMonitors(update.name.toStdString()))
        monitor->setInstallationState(state);
}

ApplicationMonitors MonitorObservationUpdater::matchingMonitors(const std::string& name) const {
    const auto received = lowerCased(name);
    ApplicationMonitors matching;
    for (const auto& monitor : monitors.wrappedValue()) {
        const auto identifier = monitor->item().packageIdentifier->rawValue();
        // The identifier is optional: a monitor without one can match by name alone. Several
        // monitors may match, and all of them take the state.
        if (lowerCased(monitor->name()) == received || (identifier && lowerCased(*identifier) == received))
            matching.push_back(monitor);
    }
    return matching;
}

InstallationState MonitorObservationUpdater::installationState(notifier::AppMonitorUpdate::State state) {
    using State = notifier::AppMonitorUpdate::State;
    switch (state) {
    case State::notInstalled:
        return InstallationState::notInstalled;
    case State::installing:
        return InstallationState::installing;
    case State::installed:
        return InstallationState::installed;
    case State::failed:
        return InstallationState::installationFailed;
    }
    // Reached by a value that none of the cases names, which counts as not installed.
    return InstallationState::notInstalled;
}

} // namespace vestril::app
