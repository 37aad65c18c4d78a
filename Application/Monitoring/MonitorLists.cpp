/*
 * Builds the wrappers for reading the application monitors, the file monitors or both together:
 * each joins the caller's source of the manager with a function that picks one list out of it.
 */
#include "Application/Monitoring/MonitorLists.h"

namespace vestril::app {

Monitoring<MonitorLists, ApplicationMonitors> appMonitorsWrapper(MonitorListsSource manager) {
    return {std::move(manager), [](const MonitorLists& lists) { return lists.appMonitors(); }, {}};
}

Monitoring<MonitorLists, FileMonitors> fileMonitorsWrapper(MonitorListsSource manager) {
    return {std::move(manager), [](const MonitorLists& lists) { return lists.fileMonitors(); }, {}};
}

Monitoring<MonitorLists, MonitorList> monitorsWrapper(MonitorListsSource manager) {
    return {std::move(manager), [](const MonitorLists& lists) { return lists.monitors(); }, {}};
}

} // namespace vestril::app
