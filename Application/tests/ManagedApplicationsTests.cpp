/*
 * Checks the adapter through which the applications table sees application monitors. A wrapper
 * made from a monitor passes on its identifier, state, icon and change notifications, and keeps
 * none of the tested data to itself. The table's source is a function that asks for the current
 * monitor manager at each read, so a manager that arrives later is still found.
 */
#include "Application/Components/AppMonitors/ManagedApplications.h"
#include "Application/Monitoring/ApplicationMonitor.h"
#include "Application/Variables/ContentManager.h"
#include "Application/tests/MonitoringTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace vestril::app {
namespace {

// Notes the identifier of the monitor behind each change. Its own identifier is created once and
// stays constant, because unsubscribing looks the subscriber up by it.
class RecordingSubscriber : public MonitoredApplicationSubscriber {
public:
    QUuid uniqueIdentifier() const override { return m_identifier; }
    void monitorDidChangeState(const QUuid& monitorIdentifier) override {
        changes.push_back(monitorIdentifier);
    }

    std::vector<QUuid> changes;

private:
    QUuid m_identifier = QUuid::createUuid();
};

TEST(ManagedApplicationsTest, TheTableReadsTheMonitorsStateAndHearsItsChangesUntilItUnsubscribes) {
    ContentManager store;
    const auto monitor = std::make_shared<Monitors::Application>(test::appItem("Editor"), store);
    const auto application = managedApplication(monitor);
    EXPECT_EQ(application->identifier(), monitor->identifier());
    EXPECT_EQ(application->installationState(), MonitoredApplicationState::notInstalled);

    const auto subscriber = std::make_shared<RecordingSubscriber>();
    // The token stays in scope until the test ends, so the silence checked at the end comes from
    // the unsubscribe call and not from a destroyed token.
    const auto token = application->subscribe(subscriber);
    // The monitor starts as not installed and each row differs from the one before, so every row
    // is a real change and adds one notification: three rows, three identifiers.
    const struct {
        InstallationState state;
        MonitoredApplicationState seen;
    } rows[] = {
        {InstallationState::installing, MonitoredApplicationState::installing},
        {InstallationState::installationFailed, MonitoredApplicationState::installationFailed},
        {InstallationState::installed, MonitoredApplicationState::installed},
    };
    for (const auto& row : rows) {
        monitor->setInstallationState(row.state);
        EXPECT_EQ(application->installationState(), row.seen);
    }
    EXPECT_EQ(subscriber->changes, std::vector<QUuid>(3, monitor->identifier()));

    application->unsubscribe(subscriber->uniqueIdentifier());
    // This is again a real change, from installed to not installed, so an unchanged count of three
    // shows that the subscriber is no longer told.
    monitor->setInstallationState(InstallationState::notInstalled);
    EXPECT_EQ(subscriber->changes.size(), 3u);
}

TEST(ManagedApplicationsTest, TheIconLoadedByTheTableIsKeptByTheMonitor) {
    ContentManager store;
    const auto monitor = std::make_shared<Monitors::Application>(test::appItem("Editor"), store);
    QImage image(4, 4, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels; filling it gives the comparison below a defined
    // colour.
    image.fill(Qt::red);
    // The wrapper is a temporary that is gone after this statement. Reading the icon through a
    // second wrapper therefore works only if the monitor itself stores it.
    managedApplication(monitor)->setIcon(image);
    ASSERT_TRUE(monitor->icon());
    EXPECT_EQ(managedApplication(monitor)->icon()->pixelColor(0, 0), QColor(Qt::red));
}

// A monitor manager of one application monitor, as the table's source finds it.
class OneMonitorLists : public MonitorLists {
public:
    explicit OneMonitorLists(std::shared_ptr<Monitors::Application> monitor)
        : m_monitor(std::move(monitor)) {}
    ApplicationMonitors appMonitors() const override { return {m_monitor}; }
    FileMonitors fileMonitors() const override { return {}; }
    MonitorList monitors() const override { return {m_monitor}; }

private:
    std::shared_ptr<Monitors::Application> m_monitor;
};

TEST(ManagedApplicationsTest, TheTablesSourceReadsTheManagerItIsGivenAtEachRead) {
    ContentManager store;
    const auto monitor = std::make_shared<Monitors::Application>(test::appItem("Editor"), store);
    std::shared_ptr<const MonitorLists> manager;
    // The manager pointer is captured by reference, so the assignment below reaches the source
    // that was already made. While it is null the source gives an empty list.
    const auto applications = managedApplications([&manager] { return manager; });
    EXPECT_TRUE(applications().empty()) << "no manager yet";
    manager = std::make_shared<OneMonitorLists>(monitor);
    const auto read = applications();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read.front()->identifier(), monitor->identifier());
}

} // namespace
} // namespace vestril::app
