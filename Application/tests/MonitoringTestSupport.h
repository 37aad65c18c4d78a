#pragma once

#include "Application/Monitoring/ApplicationMonitor.h"
#include "Application/Monitoring/FileMonitor.h"
#include "Application/Monitoring/Monitor.h"

#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace vestril::app::test {

// An application item as the tests need it.
inline config::MonitorAppItem
appItem(const std::string& name, config::MonitorAppInstaller installer = config::MonitorAppInstaller::system,
        bool generateVariable = true) {
    config::MonitorAppItem item;
    item.name->setValue(name);
    item.installer->setValue(installer);
    item.generateVariable->setValue(generateVariable);
    return item;
}

inline config::MonitorFileItem fileItem(const std::string& path, bool mandatory = true) {
    config::MonitorFileItem item;
    item.path->setValue(path);
    item.isMandatory->setValue(mandatory);
    return item;
}

// Keeps every change it is told about, with the state it saw on the monitor.
class RecordingSubscriber : public MonitorSubscriber {
public:
    struct Call {
        QUuid monitor;
        InstallationState previous;
        InstallationState current;
    };

    QUuid uniqueIdentifier() const override { return m_identifier; }
    void monitorDidChangeState(Monitor& monitor, InstallationState previousState) override {
        std::lock_guard lock(m_mutex);
        m_calls.push_back({monitor.identifier(), previousState, monitor.installationState()});
    }
    std::vector<Call> calls() const {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

private:
    QUuid m_identifier = QUuid::createUuid();
    mutable std::mutex m_mutex;
    std::vector<Call> m_calls;
};

// Runs the condition until it holds or the time is up, letting the event loop turn.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(15000));

} // namespace vestril::app::test
