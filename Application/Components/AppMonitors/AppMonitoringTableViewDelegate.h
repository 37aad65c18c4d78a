#pragma once

#include "Application/Components/AppMonitors/AppMonitoringTableViewCell.h"
#include "Application/Components/AppMonitors/MonitoredApplication.h"
#include "Configuration/Components/AppMonitorComponent.h"

#include <QUuid>

#include <functional>
#include <memory>
#include <vector>

class QTableWidget;

namespace vestril::app {

// Decides which monitors the table shows, in which rows, and turns changes of the monitors'
// conditions into row removals and insertions. Both lists follow the monitor manager's order.
class AppMonitoringTableViewDelegate {
public:
    using MonitorsSource = std::function<MonitoredApplications()>;

    static constexpr const char* cellIdentifier = "AppMonitoringTableViewCell";

    AppMonitoringTableViewDelegate(config::AppMonitorComponent item,
                                   const CurrentConfiguration& configuration, MonitorsSource appMonitors,
                                   AppMonitoringRowSources rowSources = AppMonitoringRowSources::defaults());

    const QUuid& uniqueIdentifier() const { return m_uniqueIdentifier; }
    MonitoredApplications appMonitors() const {
        return m_appMonitors ? m_appMonitors() : MonitoredApplications{};
    }

    // Row i shows element i.
    MonitoredApplications currentlyInsertedMonitors;

    int numberOfRows() const { return static_cast<int>(currentlyInsertedMonitors.size()); }
    // A new row for the monitor shown at that row, configured; null past the shown monitors.
    AppMonitoringTableViewCell* viewForRow(int row) const;

    // Brings the shown monitors in line with their conditions at once; the table's rows follow on
    // the next turn of the main queue, removals (row indexes before) and insertions (after) together.
    void updateTableView(QTableWidget& table);

    // Drops the shown monitors whose condition no longer holds; their former rows, ascending.
    std::vector<int> getMonitorsIndexToRemove();
    // The monitors to show now.
    MonitoredApplications getMonitorsToInsert() const;
    // The rows, in the new list, of the monitors not shown yet; the new list becomes the shown one.
    std::vector<int> getMonitorsIndexToInsert(MonitoredApplications toShow);

private:
    // True, false, or none when the condition cannot be evaluated (then logged).
    std::optional<bool> conditionHolds(const MonitoredApplication& monitor) const;
    bool isShown(const MonitoredApplication& monitor) const;
    AppMonitoringTableViewCell* makeRow(const std::shared_ptr<MonitoredApplication>& monitor) const;

    QUuid m_uniqueIdentifier;
    const CurrentConfiguration& m_configuration;
    MonitorsSource m_appMonitors;
    const config::AppMonitorComponent m_appMonitoringComponentItem;
    AppMonitoringRowSources m_rowSources;
    // Expires with the delegate, for the row changes still queued.
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

// The component's configuration path, for its messages: the "IsMandatory" key's path without its
// last component.
std::string componentPath(const config::AppMonitorComponent& item);

} // namespace vestril::app
