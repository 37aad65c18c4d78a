/*
 * Wraps the application monitors of the monitor manager so that the monitoring table can use them
 * through its own interface. Each wrapper shares ownership of its monitor and holds no state
 * besides, so two wrappers of one monitor act alike. Notifications go the other way through a
 * bridge object, which carries the subscriber's identifier and passes on just the identifier of
 * the changed monitor.
 */
#include "Application/Components/AppMonitors/ManagedApplications.h"

#include "Application/Monitoring/ApplicationMonitor.h"

namespace vestril::app {

namespace {

// Forwards a monitor's state changes to a subscriber of the table, which it keeps weakly.
class SubscriberBridge : public MonitorSubscriber {
public:
    SubscriberBridge(std::weak_ptr<MonitoredApplicationSubscriber> target, QUuid identifier)
        : m_target(std::move(target)), m_identifier(identifier) {}

    // Answered from a copy, so the bridge can still be identified after its subscriber is gone.
    QUuid uniqueIdentifier() const override { return m_identifier; }
    void monitorDidChangeState(Monitor& monitor, InstallationState) override {
        // The locked pointer keeps the subscriber alive during the call. The new state is not
        // passed on, only which monitor changed.
        if (const auto target = m_target.lock()) {
            target->monitorDidChangeState(monitor.identifier());
        }
    }

private:
    std::weak_ptr<MonitoredApplicationSubscriber> m_target;
    QUuid m_identifier;
};

MonitoredApplicationState tableState(InstallationState state) {
    switch (state) {
    case InstallationState::installing:
        return MonitoredApplicationState::installing;
    case InstallationState::installed:
        return MonitoredApplicationState::installed;
    case InstallationState::installationFailed:
        return MonitoredApplicationState::installationFailed;
    case InstallationState::notInstalled:
        return MonitoredApplicationState::notInstalled;
    }
    // Reached only for a value outside the enumerators; the switch has no default, so compilers
    // can warn when an enumerator is added.
    return MonitoredApplicationState::notInstalled;
}

class ManagedApplication : public MonitoredApplication {
public:
    explicit ManagedApplication(std::shared_ptr<Monitors::Application> monitor)
        : m_monitor(std::move(monitor)) {}

    QUuid identifier() const override { return m_monitor->identifier(); }
    const config::MonitorAppItem& item() const override { return m_monitor->item(); }
    std::optional<config::ConditionExpression> condition() const override { return m_monitor->condition(); }
    MonitoredApplicationState installationState() const override {
        return tableState(m_monitor->installationState());
    }
    std::optional<QImage> icon() const override { return m_monitor->icon(); }
    void setIcon(std::optional<QImage> icon) override { m_monitor->setIcon(std::move(icon)); }
    // The bridge is the token: the monitor keeps it weakly, the table for as long as it listens.
    std::shared_ptr<void>
    subscribe(const std::shared_ptr<MonitoredApplicationSubscriber>& subscriber) override {
        // The subscriber must not be null, since its identifier is read here.
        auto bridge = std::make_shared<SubscriberBridge>(subscriber, subscriber->uniqueIdentifier());
        m_monitor->subscribe(bridge);
        return bridge;
    }
    void unsubscribe(const QUuid& subscriberIdentifier) override {
        // A temporary bridge without a target is enough, as it stands in for the subscribed one by
        // its identifier alone.
        m_monitor->unsubscribe(SubscriberBridge({}, subscriberIdentifier));
    }

private:
    std::shared_ptr<Monitors::Application> m_monitor;
};

} // namespace

std::shared_ptr<MonitoredApplication> managedApplication(std::shared_ptr<Monitors::Application> monitor) {
    return std::make_shared<ManagedApplication>(std::move(monitor));
}

std::function<MonitoredApplications()> managedApplications(MonitorListsSource manager) {
    // The manager is read when the returned function runs, not when it is made. Each run creates
    // new wrappers, so callers must tell monitors apart by identifier and not by pointer.
    return [monitorsOfManager = appMonitorsWrapper(std::move(manager))] {
        MonitoredApplications monitors;
        for (const auto& monitor : monitorsOfManager.wrappedValue()) {
            monitors.push_back(managedApplication(monitor));
        }
        return monitors;
    };
}

} // namespace vestril::app
