#pragma once

#include "Application/Monitoring/MonitorSubscriber.h"
#include "Configuration/Variables/ConditionExpression.h"

#include <QUuid>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vestril::app {

class ContentManager;

namespace Monitors {
enum class MonitorType { application, file };
} // namespace Monitors

// A monitored application or file. Writing the state publishes it and tells the subscribers, on
// the writing thread, only when it really changes. States are written from the log parsers'
// queues, the file checks and the main thread, so the state and the list of subscribers are
// guarded; the publishing and the calls run outside the guard.
class Monitor {
public:
    virtual ~Monitor() = default;
    Monitor(const Monitor&) = delete;
    Monitor& operator=(const Monitor&) = delete;

    virtual Monitors::MonitorType type() const = 0;
    virtual std::optional<config::ConditionExpression> condition() const = 0;
    virtual bool isMandatory() const = 0;
    // The name a log message gives the monitor.
    virtual std::string logName() const = 0;
    virtual std::string publishedVariableName() const = 0;

    const QUuid& identifier() const { return m_identifier; }

    InstallationState installationState() const;
    void setInstallationState(InstallationState state);

    std::vector<std::shared_ptr<WeakMonitorSubscriber>> subscribers() const;
    void setSubscribers(std::vector<std::shared_ptr<WeakMonitorSubscriber>> subscribers);
    // No check for an existing subscription: twice subscribed, twice called.
    void subscribe(const std::shared_ptr<MonitorSubscriber>& subscriber);
    // Removes every live box of a subscriber with the same identifier; dead boxes stay.
    void unsubscribe(const MonitorSubscriber& subscriber);

    friend bool operator==(const Monitor& lhs, const Monitor& rhs) {
        return lhs.m_identifier == rhs.m_identifier;
    }

protected:
    explicit Monitor(ContentManager& store);
    ContentManager& store() const { return m_store; }
    // Writes the monitor's variable for the new state, when it has one to write.
    virtual void publish(InstallationState state) = 0;

private:
    QUuid m_identifier = QUuid::createUuid();
    ContentManager& m_store;
    mutable std::mutex m_mutex;
    // Serialises whole state changes, so subscribers see them in the order they were made.
    std::mutex m_changeMutex;
    InstallationState m_state = InstallationState::notInstalled;
    std::vector<std::shared_ptr<WeakMonitorSubscriber>> m_subscribers;
};

} // namespace vestril::app
