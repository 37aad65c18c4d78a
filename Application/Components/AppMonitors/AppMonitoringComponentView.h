#pragma once

#include "Application/Components/AppMonitors/AppMonitoringTableViewDelegate.h"
#include "Application/Components/ComponentViewBase.h"
#include "Application/Components/MandatorySupervision.h"
#include "Configuration/Components/AppMonitorComponent.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

class QTableWidget;

namespace vestril::app {

namespace ComponentViews {

// The table that follows the installation of the monitored applications: one row per application
// monitor whose condition holds, kept up to date as their states change. Mandatory, it is valid
// only while every application it shows is installed.
class AppMonitoring : public Base<config::AppMonitorComponent>, public MandatorySupervised {
public:
    using MonitorsSource = AppMonitoringTableViewDelegate::MonitorsSource;

    static constexpr const char* waitForInstallationTitleKey =
        "components.alerts.wait-for-complete-installation-before-transitionning.title";
    static constexpr double columnWidth = 256.0;
    static constexpr double columnMinimumWidth = 128.0;

    AppMonitoring(config::AppMonitorComponent item, const CurrentConfiguration& configuration,
                  MonitorsSource appMonitors);
    AppMonitoring(config::AppMonitorComponent item, ContentManager& store,
                  const CurrentConfiguration& configuration, MonitorsSource appMonitors,
                  AppMonitoringRowSources rowSources = AppMonitoringRowSources::defaults());
    ~AppMonitoring() override;

    bool shouldFillSpace() const override { return true; }
    std::set<std::string> allInvolvedVariables() const override;

    // One identity as mandatory element and as subscriber of the monitors.
    const QUuid& uniqueIdentifier() const { return mandatoryIdentifier(); }
    MonitoredApplications appMonitors() const {
        return m_appMonitors ? m_appMonitors() : MonitoredApplications{};
    }
    const std::set<std::string>& appMonitorsVariables() const { return m_appMonitorsVariables; }
    QTableWidget* tableView() const { return m_tableView; }
    AppMonitoringTableViewDelegate* tableViewDelegate() const { return m_tableViewDelegate.get(); }

    bool isValid() const override { return m_isValid; }
    // Tells the user to wait for the installations; nothing while valid.
    void showInvalidState() override;

    // A state change of a monitor, from any thread: its row is rebuilt on the main queue.
    void monitorDidChangeState(const QUuid& monitorIdentifier);

protected:
    void setupView() override;
    void setupLayout() override;
    void updateContent(const std::optional<std::string>& name) override;
    bool event(QEvent* event) override;
    void mandatorySupervisorDidChange() override { updateValidity(); }

private:
    class Subscriber;

    void updateValidity();
    void reloadRow(const QUuid& monitorIdentifier);

    MonitorsSource m_appMonitors;
    AppMonitoringRowSources m_rowSources;
    std::set<std::string> m_appMonitorsVariables;
    QTableWidget* m_tableView = nullptr;
    bool m_isValid = false;
    std::unique_ptr<AppMonitoringTableViewDelegate> m_tableViewDelegate;
    std::shared_ptr<Subscriber> m_subscriber;
    std::vector<std::shared_ptr<void>> m_subscriptions;
};

} // namespace ComponentViews

} // namespace vestril::app
