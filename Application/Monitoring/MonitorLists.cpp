#include "Application/Monitoring/MonitorLists.h"

#include <mutex>

namespace vestril::app {

namespace {
std::mutex managerMutex;
std::shared_ptr<const MonitorLists>& managerSlot() {
    static std::shared_ptr<const MonitorLists> manager;
    return manager;
}
} // namespace

std::shared_ptr<const MonitorLists> currentMonitorManager() {
    std::lock_guard lock(managerMutex);
    return managerSlot();
}

void setCurrentMonitorManager(std::shared_ptr<const MonitorLists> manager) {
    std::lock_guard lock(managerMutex);
    managerSlot() = std::move(manager);
}

Monitoring<MonitorLists, ApplicationMonitors> appMonitorsWrapper() {
    return {currentMonitorManager, [](const MonitorLists& manager) { return manager.appMonitors(); }, {}};
}

Monitoring<MonitorLists, FileMonitors> fileMonitorsWrapper() {
    return {currentMonitorManager, [](const MonitorLists& manager) { return manager.fileMonitors(); }, {}};
}

Monitoring<MonitorLists, MonitorList> monitorsWrapper() {
    return {currentMonitorManager, [](const MonitorLists& manager) { return manager.monitors(); }, {}};
}

} // namespace vestril::app
