/*
 * Checks the table of monitored applications: single rows, the delegate that decides which
 * monitors are shown, and the whole view with its validity and alert. Tests build a configuration
 * from plist fragments, wrap its application monitors in fakes whose state they set, and pass them
 * on as the delegate's source. Conditions read variables from the shared ContentManager, so a
 * changed variable alters the rows, and a changed state rebuilds a row. View updates are queued,
 * so a test lets pending events run before it looks at the table.
 */
#include "Application/Components/AppMonitors/AppMonitoringComponentView.h"
#include "Application/Components/AppMonitors/AppMonitoringTableViewCell.h"
#include "Application/Components/AppMonitors/AppMonitoringTableViewDelegate.h"
#include "Application/Components/ComponentViewFactory.h"
#include "Application/Core/LocalizedTexts.h"
#include "Application/UI/StyleConfigurableTextField.h"
#include "Application/UI/SystemColors.h"
#include "Application/Variables/ConditionEvaluation.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Application/tests/ComponentTestSupport.h"
#include "Application/tests/LogRecorder.h"
#include "Application/tests/WidgetApplication.h"
#include "Configuration/Loading/LoadedConfiguration.h"
#include "Configuration/Sections/Configuration.h"

#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vestril::app {
namespace {

// Keeps the validity of every report.
class RecordingSupervisor : public MandatorySupervisor {
public:
    // Takes the validity at the moment of the report, so the list is a history: false, true, false
    // means it changed twice after the first report.
    void mandatoryElementDidChange(MandatorySupervised& element) override {
        reports.push_back(element.isValid());
    }
    std::vector<bool> reports;
};

// A monitor of the table's own kind, whose state the test sets.
class FakeMonitor : public MonitoredApplication {
public:
    explicit FakeMonitor(config::MonitorAppItem item) : m_item(std::move(item)) {}

    QUuid identifier() const override { return m_identifier; }
    const config::MonitorAppItem& item() const override { return m_item; }
    std::optional<config::ConditionExpression> condition() const override {
        return m_item.condition->wrappedValue();
    }
    MonitoredApplicationState installationState() const override { return m_state; }
    std::optional<QImage> icon() const override { return m_icon; }
    void setIcon(std::optional<QImage> icon) override { m_icon = std::move(icon); }
    // Holds the subscriber weakly, so the fake does not keep a view alive, and gives back no
    // token. A subscription therefore ends by unsubscribe alone.
    std::shared_ptr<void>
    subscribe(const std::shared_ptr<MonitoredApplicationSubscriber>& subscriber) override {
        m_subscribers.push_back(subscriber);
        return nullptr;
    }
    // The identifier is the subscriber's, not the monitor's. Entries whose subscriber is gone are
    // dropped too, which covers one that unsubscribes during its own destruction, when its weak
    // pointer no longer locks.
    void unsubscribe(const QUuid& identifier) override {
        std::erase_if(m_subscribers, [&](const auto& weak) {
            const auto subscriber = weak.lock();
            return !subscriber || subscriber->uniqueIdentifier() == identifier;
        });
    }

    // Stores the state first, so a subscriber that reads it on being told sees the new one.
    // Subscribers are told at once, even when the state is the same as before. They must not
    // subscribe or unsubscribe from within the call, as the list is being walked.
    void setState(MonitoredApplicationState state) {
        m_state = state;
        for (const auto& weak : m_subscribers) {
            if (const auto subscriber = weak.lock()) {
                subscriber->monitorDidChangeState(m_identifier);
            }
        }
    }
    // Counts expired entries as well, so a zero after a view's release means that unsubscribe was
    // called, not merely that the view is gone.
    std::size_t subscriberCount() const { return m_subscribers.size(); }

private:
    QUuid m_identifier = QUuid::createUuid();
    config::MonitorAppItem m_item;
    MonitoredApplicationState m_state = MonitoredApplicationState::notInstalled;
    std::optional<QImage> m_icon;
    std::vector<std::weak_ptr<MonitoredApplicationSubscriber>> m_subscribers;
};

// Name and extra keys go in as raw XML, so callers escape what XML needs escaped.
std::string appMonitor(const std::string& name, const std::string& extraKeys = {}) {
    return "<dict><key>Type</key><string>Application</string><key>Name</key><string>" + name +
           "</string><key>Installer</key><string>Jamf</string>" + extraKeys + "</dict>";
}

std::string monitoring(const std::vector<std::string>& monitors) {
    std::string entries;
    for (const auto& monitor : monitors) {
        entries += monitor;
    }
    return "<key>Monitoring</key><dict><key>Monitors</key><array>" + entries + "</array></dict>";
}

std::string table(const std::string& extraKeys = {}) {
    return "<dict><key>Type</key><string>AppMonitor</string>" + extraKeys + "</dict>";
}

// The configured application monitors as fakes.
std::vector<std::shared_ptr<FakeMonitor>> fakeMonitors(const test::ScopedComponents& components) {
    std::vector<std::shared_ptr<FakeMonitor>> monitors;
    // Keeps the configuration alive during the loop; each fake then copies its item and needs the
    // snapshot no more.
    const auto snapshot = components.configuration().snapshot();
    for (const auto& item : snapshot->configuration().monitoring.monitors->wrappedValue()) {
        // Other kinds of monitor are passed over, so an index into the result counts application
        // monitors.
        if (const auto* app = item.as<config::MonitorAppItem>()) {
            monitors.push_back(std::make_shared<FakeMonitor>(*app));
        }
    }
    return monitors;
}

// The function captures its own copy of the list, so a caller may pass a temporary and the fakes
// live as long as the source does. Each call makes a new list of the same monitors.
AppMonitoringTableViewDelegate::MonitorsSource
sourceOf(const std::vector<std::shared_ptr<FakeMonitor>>& monitors) {
    return [monitors] { return MonitoredApplications(monitors.begin(), monitors.end()); };
}

// No installed applications, no languages, icons answered by the test.
struct RowSourcesFixture {
    // One entry for each icon asked for, with its address and the completion. No icon arrives
    // until a test calls the completion with an image or an error text.
    std::vector<std::pair<Url, AppMonitoringRowSources::IconCompletion>> loads;
    // The returned loader refers to this object, so the fixture must outlive the rows and views
    // made with it.
    AppMonitoringRowSources sources() {
        AppMonitoringRowSources sources;
        // A path that does not exist, so the generic icon the tests see does not depend on the
        // machine's files.
        sources.genericIconFile = "/nonexistent/GenericApplicationIcon.icns";
        sources.loadIcon = [this](const Url& address, AppMonitoringRowSources::IconCompletion completion) {
            loads.emplace_back(address, std::move(completion));
        };
        return sources;
    }
};

class AppMonitoringTest : public testing::Test {
protected:
    // Qt needs an application object before the first widget is made.
    void SetUp() override { test::widgetApplication(); }
    // Delivers what the test's widgets left queued, so that it does not reach into the next test.
    void TearDown() override { test::processPendingEvents(); }

    // Loads the view and lets events run, so its rows are there on return. It reads variables from
    // the shared ContentManager, so a test sets those its conditions need beforehand. The index is
    // the component's place in the configuration.
    std::unique_ptr<ComponentViews::AppMonitoring>
    makeView(const test::ScopedComponents& components, std::size_t index,
             const std::vector<std::shared_ptr<FakeMonitor>>& monitors) {
        auto view = std::make_unique<ComponentViews::AppMonitoring>(
            *components.at(index).as<config::AppMonitorComponent>(), ContentManager::shared(),
            components.configuration(), sourceOf(monitors), rows.sources());
        view->load();
        test::processPendingEvents();
        return view;
    }

    // Makes a cell without a table, by the configure calls in sequence. The monitor has to be
    // assigned first, as they fill the row from it.
    std::unique_ptr<AppMonitoringTableViewCell> makeRow(const test::ScopedComponents& components,
                                                        const std::shared_ptr<FakeMonitor>& monitor) {
        auto row = std::make_unique<AppMonitoringTableViewCell>(components.configuration(), rows.sources());
        row->monitor = monitor;
        row->configureViews();
        row->configureName();
        row->configureDetail();
        row->configureAppIcon();
        row->configureStatus();
        test::processPendingEvents();
        return row;
    }

    RowSourcesFixture rows;
};

// ---- One row ----

TEST_F(AppMonitoringTest, ARowShowsTheDisplayNameElseTheNameAndTheDetailOnlyWhenGiven) {
    const test::ScopedComponents components(
        table(), monitoring({appMonitor("Foo", "<key>DisplayName</key><string>Foo Pro</string>"
                                               "<key>Detail</key><string>Editor</string>"),
                             appMonitor("Bar")}));
    ASSERT_TRUE(components.loaded());
    const auto monitors = fakeMonitors(components);
    const auto named = makeRow(components, monitors[0]);
    EXPECT_EQ(named->nameTextField()->text(), QStringLiteral("Foo Pro"));
    EXPECT_EQ(named->detailTextField()->text(), QStringLiteral("Editor"));
    EXPECT_FALSE(named->detailTextField()->isHidden());
    EXPECT_EQ(named->detailTextField()->objectName(), QStringLiteral("detail"));

    const auto plain = makeRow(components, monitors[1]);
    EXPECT_EQ(plain->nameTextField()->text(), QStringLiteral("Bar")) << "no installed application to ask";
    EXPECT_TRUE(plain->detailTextField()->isHidden());
    EXPECT_TRUE(plain->labelsStackView()->isAncestorOf(plain->nameTextField()));
}

// Of a configured font a row's line takes the colour only: its font and alignment stay the row's own.
TEST_F(AppMonitoringTest, ARowsLinesTakeTheColourOfTheirFontButNotItsSize) {
    const test::ScopedComponents components(table(), monitoring({appMonitor("Foo")}));
    ASSERT_TRUE(components.loaded());
    const auto monitors = fakeMonitors(components);
    // Built by hand rather than by makeRow, because the font and alignment have to be noted before
    // configuring and the configured font set before configureName.
    auto row = std::make_unique<AppMonitoringTableViewCell>(components.configuration(), rows.sources());
    const QFont ownFont = row->nameTextField()->font();
    const Qt::Alignment ownAlignment = row->nameTextField()->alignment();
    config::FontItem font;
    font.size->setValue(40.0);
    font.textAlignment->setValue(config::FontTextAlignment::right);
    row->nameFontConfiguration = font;
    row->monitor = monitors[0];
    row->configureName();
    EXPECT_EQ(row->nameTextField()->text(), QStringLiteral("Foo"));
    EXPECT_EQ(row->nameTextField()->font(), ownFont);
    EXPECT_EQ(row->nameTextField()->alignment(), ownAlignment);
}

// While the spinner shows there is no symbol, so that row has an empty symbol and the clear
// colour, which the test does not compare.
struct StatusRow {
    const char* name;
    MonitoredApplicationState state;
    bool spinning;
    std::string symbol;
    SystemColor tint;
};

class RowStatus : public AppMonitoringTest, public testing::WithParamInterface<StatusRow> {};

TEST_P(RowStatus, ShowsASpinnerWhileInstallingElseATintedSymbol) {
    const auto& row = GetParam();
    const test::ScopedComponents components(table(), monitoring({appMonitor("Foo")}));
    ASSERT_TRUE(components.loaded());
    const auto monitor = fakeMonitors(components).at(0);
    monitor->setState(row.state);
    const auto cell = makeRow(components, monitor);
    EXPECT_EQ(cell->spinner()->isHidden(), !row.spinning);
    // A QProgressBar whose minimum and maximum are both 0 shows a busy animation. Another maximum
    // ends it, so a hidden spinner does not keep turning.
    EXPECT_EQ(cell->spinner()->maximum() == 0, row.spinning) << "turning only while shown";
    EXPECT_EQ(cell->statusImageView()->isHidden(), row.spinning);
    EXPECT_EQ(cell->statusSymbol(), row.symbol);
    if (!row.spinning) {
        // Smooth edges blend the tint, so the whole image cannot be compared. One pixel at least
        // half opaque, with red, green and blue each within 8 of the tint, is enough: for a
        // channel of 200, anything from 192 to 208 passes.
        const auto image = cell->statusImageView()->pixmap().toImage();
        bool tinted = false;
        for (int y = 0; y < image.height() && !tinted; ++y) {
            for (int x = 0; x < image.width() && !tinted; ++x) {
                const QColor pixel = image.pixelColor(x, y);
                const QColor tint = systemColor(row.tint);
                tinted = pixel.alpha() >= 128 && std::abs(pixel.red() - tint.red()) <= 8 &&
                         std::abs(pixel.green() - tint.green()) <= 8 &&
                         std::abs(pixel.blue() - tint.blue()) <= 8;
            }
        }
        EXPECT_TRUE(tinted) << "a pixel of the state's colour";
    }
}

INSTANTIATE_TEST_SUITE_P(States, RowStatus,
                         testing::Values(StatusRow{"installing", MonitoredApplicationState::installing, true,
                                                   "", SystemColor::clear},
                                         StatusRow{"installed", MonitoredApplicationState::installed, false,
                                                   "checkmark.circle", SystemColor::green},
                                         StatusRow{"failed", MonitoredApplicationState::installationFailed,
                                                   false, "xmark.circle", SystemColor::red},
                                         StatusRow{"notInstalled", MonitoredApplicationState::notInstalled,
                                                   false, "circle.dashed", SystemColor::gray}),
                         [](const testing::TestParamInfo<StatusRow>& row) {
                             // GoogleTest puts this name into the test's name, so it must be
                             // unique in the suite and made of letters, digits and underscores.
                             return std::string(row.param.name);
                         });

TEST_F(AppMonitoringTest, AConfiguredIconIsLoadedOnceAndKeptByItsMonitor) {
    const test::ScopedComponents components(
        table(), monitoring({appMonitor(
                     "Foo", "<key>IconURL</key><string>https://example.invalid/foo.png</string>")}));
    ASSERT_TRUE(components.loaded());
    const auto monitor = fakeMonitors(components).at(0);
    const auto first = makeRow(components, monitor);
    ASSERT_EQ(rows.loads.size(), 1u);
    EXPECT_EQ(rows.loads[0].first.absoluteString(), "https://example.invalid/foo.png");
    const auto generic = first->appIcon();
    EXPECT_FALSE(generic.isNull()) << "the generic icon while loading";

    QImage loaded(8, 8, QImage::Format_ARGB32);
    loaded.fill(Qt::blue);
    // Answers the load by hand with an image and no error. The row changes at once, and the
    // monitor keeps the image for later rows.
    rows.loads[0].second(loaded, {});
    EXPECT_EQ(first->appIcon(), loaded);
    ASSERT_TRUE(monitor->icon());
    EXPECT_EQ(*monitor->icon(), loaded);

    const auto second = makeRow(components, monitor);
    EXPECT_EQ(rows.loads.size(), 1u) << "no second load";
    EXPECT_EQ(second->appIcon(), loaded);
}

TEST_F(AppMonitoringTest, AFailingIconLoadKeepsTheGenericIconAndWarnsAtEachConfiguration) {
    const test::ScopedComponents components(
        table(), monitoring({appMonitor(
                     "Foo", "<key>IconURL</key><string>https://example.invalid/foo.png</string>")}));
    ASSERT_TRUE(components.loaded());
    const auto monitor = fakeMonitors(components).at(0);
    const test::LogRecorder log;
    // A failure leaves the monitor without an icon, so the second row asks again. Two rows make
    // two loads and two warnings, and back() is the load of the row just made.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto row = makeRow(components, monitor);
        const auto generic = row->appIcon();
        rows.loads.back().second(std::nullopt, "Not found");
        EXPECT_EQ(row->appIcon(), generic);
    }
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].first, platform::LogLevel::warning);
    EXPECT_EQ(entries[0].second,
              "Error while retrieving app icon at https://example.invalid/foo.png. Not found");
    EXPECT_FALSE(monitor->icon());
}

// ---- Which monitors the table shows ----

TEST_F(AppMonitoringTest, ConditionsDecideTheRowsAndNewRowsComeInConfigurationOrder) {
    const test::ScopedComponents components(
        table(),
        monitoring({appMonitor("A"), appMonitor("B", "<key>Condition</key><string>AMT_B == \"yes\"</string>"),
                    appMonitor("C", "<key>Condition</key><string>AMT_C == \"yes\"</string>")}) +
            test::declaredVariables({"AMT_B", "AMT_C"}));
    ASSERT_TRUE(components.loaded());
    auto& store = ContentManager::shared();
    // Set before the view is made: with B at no and C at yes, its first rows are A and C.
    store.setVariable("AMT_B", "no", VariableLogging::silent);
    store.setVariable("AMT_C", "yes", VariableLogging::silent);
    const auto monitors = fakeMonitors(components);
    const auto view = makeView(components, 0, monitors);
    EXPECT_EQ(view->appMonitorsVariables(), (std::set<std::string>{"AMT_B", "AMT_C"}));
    auto* tableView = view->tableView();
    ASSERT_EQ(tableView->rowCount(), 2);
    auto nameAt = [&](int row) {
        return tableView->cellWidget(row, 0)
            ->findChild<StyleConfigurableTextField*>(QStringLiteral("name"))
            ->text();
    };
    EXPECT_EQ(nameAt(0), QStringLiteral("A"));
    EXPECT_EQ(nameAt(1), QStringLiteral("C"));
    EXPECT_EQ(tableView->cellWidget(1, 0)->objectName(), QStringLiteral("row-1"));

    // Both conditions turn at once. C leaves row 1 and B takes that place, since the configuration
    // order A, B, C puts it right after A.
    store.setVariable("AMT_B", "yes", VariableLogging::silent);
    store.setVariable("AMT_C", "no", VariableLogging::silent);
    // Twice, so that work queued by the first pass is run as well.
    test::processPendingEvents();
    test::processPendingEvents();
    ASSERT_EQ(tableView->rowCount(), 2);
    EXPECT_EQ(nameAt(0), QStringLiteral("A"));
    EXPECT_EQ(nameAt(1), QStringLiteral("B")) << "inserted at its place, C removed";

    store.setVariable("AMT_C", "yes", VariableLogging::silent);
    test::processPendingEvents();
    test::processPendingEvents();
    ASSERT_EQ(tableView->rowCount(), 3);
    EXPECT_EQ(nameAt(2), QStringLiteral("C"));
    EXPECT_EQ(tableView->cellWidget(2, 0)->objectName(), QStringLiteral("row-2"));
    EXPECT_EQ(tableView->selectionMode(), QAbstractItemView::NoSelection);
}

TEST_F(AppMonitoringTest, TheIndexesOfRemovalsAndInsertions) {
    const test::ScopedComponents components(
        table(), monitoring({appMonitor("A", "<key>Condition</key><string>AMI_A == \"1\"</string>"),
                             appMonitor("B", "<key>Condition</key><string>AMI_B == \"1\"</string>"),
                             appMonitor("C", "<key>Condition</key><string>AMI_C == \"1\"</string>")}) +
                     test::declaredVariables({"AMI_A", "AMI_B", "AMI_C"}));
    ASSERT_TRUE(components.loaded());
    auto& store = ContentManager::shared();
    store.setVariable("AMI_A", "1", VariableLogging::silent);
    store.setVariable("AMI_B", "0", VariableLogging::silent);
    store.setVariable("AMI_C", "1", VariableLogging::silent);
    const auto monitors = fakeMonitors(components);
    // The delegate is used without a table, so the test plays the view's part and keeps the calls
    // in order: removals first, then insertions.
    AppMonitoringTableViewDelegate delegate(*components.at(0).as<config::AppMonitorComponent>(),
                                            components.configuration(), sourceOf(monitors), rows.sources());
    // Starts the list by hand with what the conditions allow, A and C.
    delegate.currentlyInsertedMonitors = delegate.getMonitorsToInsert();
    ASSERT_EQ(delegate.numberOfRows(), 2);

    store.setVariable("AMI_A", "0", VariableLogging::silent);
    store.setVariable("AMI_B", "1", VariableLogging::silent);
    // Returning the indexes also removes the monitors from the list: A stood at 0, which leaves C
    // alone.
    EXPECT_EQ(delegate.getMonitorsIndexToRemove(), std::vector<int>{0});
    ASSERT_EQ(delegate.numberOfRows(), 1);
    // Index 0 holds because A is already gone: B comes before C, and the list becomes B, C. Worked
    // out before the removal, B would have been at 1. The call adds the monitor to the list as it
    // works out its index.
    EXPECT_EQ(delegate.getMonitorsIndexToInsert(delegate.getMonitorsToInsert()), std::vector<int>{0});
    ASSERT_EQ(delegate.numberOfRows(), 2);
    EXPECT_EQ(delegate.currentlyInsertedMonitors[0]->identifier(), monitors[1]->identifier());
    EXPECT_EQ(delegate.currentlyInsertedMonitors[1]->identifier(), monitors[2]->identifier());
    EXPECT_EQ(delegate.viewForRow(2), nullptr) << "past the shown monitors";
}

TEST_F(AppMonitoringTest, AConditionThatCannotBeEvaluatedKeepsAShownMonitorAndLeavesOutAnother) {
    const test::ScopedComponents components(
        table(), monitoring({appMonitor("A", "<key>Condition</key><string>AME_A &gt; 3</string>"),
                             appMonitor("B", "<key>Condition</key><string>AME_B &gt; 3</string>")}) +
                     test::declaredVariables({"AME_A", "AME_B"}));
    ASSERT_TRUE(components.loaded());
    auto& store = ContentManager::shared();
    // 5 is greater than 3 and 1 is not, so A is shown and B is left out before the conditions stop
    // making sense.
    store.setVariable("AME_A", "5", VariableLogging::silent);
    store.setVariable("AME_B", "1", VariableLogging::silent);
    const auto monitors = fakeMonitors(components);
    AppMonitoringTableViewDelegate delegate(*components.at(0).as<config::AppMonitorComponent>(),
                                            components.configuration(), sourceOf(monitors), rows.sources());
    delegate.currentlyInsertedMonitors = delegate.getMonitorsToInsert();
    ASSERT_EQ(delegate.numberOfRows(), 1);

    store.setVariable("AME_A", "five", VariableLogging::silent);
    store.setVariable("AME_B", "six", VariableLogging::silent);
    // Evaluates the same condition directly to learn the reason, so the expected log line follows
    // the evaluator's wording and repeats none of it.
    std::string reason;
    try {
        evaluateCondition(monitors[0]->condition()->condition(), store, components.configuration());
    } catch (const std::exception& error) {
        reason = error.what();
    }
    ASSERT_FALSE(reason.empty()) << "a text compared with a number cannot be evaluated";
    const test::LogRecorder log;
    // An error counts neither as true nor as false: A stays in the list and B stays out of it.
    EXPECT_TRUE(delegate.getMonitorsIndexToRemove().empty());
    EXPECT_TRUE(delegate.getMonitorsIndexToInsert(delegate.getMonitorsToInsert()).empty());
    ASSERT_EQ(delegate.numberOfRows(), 1);
    EXPECT_EQ(delegate.currentlyInsertedMonitors[0]->identifier(), monitors[0]->identifier());
    const auto entries = log.entries();
    // The removal pass runs first, so the first line is its failure for A. The table's component
    // path stands before the monitor's name, which tells several tables apart.
    ASSERT_EQ(entries.size(), 3u);
    const auto path = componentPath(*components.at(0).as<config::AppMonitorComponent>());
    EXPECT_FALSE(path.empty());
    EXPECT_EQ(entries[0].second, path + ". Monitor A condition error while evaluating: " + reason);
    EXPECT_EQ(entries[2].first, platform::LogLevel::warning);
}

// ---- Validity and the alert ----

TEST_F(AppMonitoringTest, AMandatoryTableIsValidOnceEveryShownApplicationIsInstalled) {
    const test::ScopedComponents components(
        table("<key>IsMandatory</key><true/>"),
        monitoring(
            {appMonitor("A"), appMonitor("B", "<key>Condition</key><string>AMV_B == \"yes\"</string>")}) +
            test::declaredVariables({"AMV_B"}));
    ASSERT_TRUE(components.loaded());
    ContentManager::shared().setVariable("AMV_B", "no", VariableLogging::silent);
    const auto monitors = fakeMonitors(components);
    const auto view = makeView(components, 0, monitors);
    EXPECT_EQ(monitors[0]->subscriberCount(), 1u);
    EXPECT_EQ(monitors[1]->subscriberCount(), 1u) << "every monitor, shown or not";
    EXPECT_FALSE(view->isValid()) << "until its supervisor is set";
    RecordingSupervisor supervisor;
    auto& reports = supervisor.reports;
    view->setMandatorySupervisor(&supervisor);
    // Setting the supervisor brings a first report at once, false because A is not installed.
    EXPECT_EQ(reports, std::vector<bool>{false});

    // B is subscribed to though hidden, so the view hears of this change and must make no report.
    // The state stays installing for the last step.
    monitors[1]->setState(MonitoredApplicationState::installing);
    test::processPendingEvents();
    EXPECT_EQ(reports.size(), 1u) << "a monitor that is not shown changes nothing";

    // Kept for its address alone: the cell it points to is replaced by the reload and must not be
    // used afterwards.
    auto* before = view->tableView()->cellWidget(0, 0);
    monitors[0]->setState(MonitoredApplicationState::installed);
    test::processPendingEvents();
    test::processPendingEvents();
    EXPECT_EQ(reports, (std::vector<bool>{false, true}));
    auto* after = dynamic_cast<AppMonitoringTableViewCell*>(view->tableView()->cellWidget(0, 0));
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before) << "the row was rebuilt";
    EXPECT_EQ(after->statusSymbol(), "checkmark.circle");

    // Nothing happens to a monitor here. B becomes visible in the state it was given before, so a
    // table that was valid turns invalid.
    ContentManager::shared().setVariable("AMV_B", "yes", VariableLogging::silent);
    test::processPendingEvents();
    EXPECT_EQ(reports, (std::vector<bool>{false, true, false})) << "B shown, installing";
    // No condition of the table uses this variable, so its change must not lead to a report.
    ContentManager::shared().setVariable("AMV_UNUSED", "x", VariableLogging::silent);
    test::processPendingEvents();
    EXPECT_EQ(reports.size(), 3u);
}

TEST_F(AppMonitoringTest, AnOptionalTableNeverReportsAndAnEmptyTableIsValid) {
    const test::ScopedComponents components(table("<key>ShowScroller</key><false/>"), monitoring({}));
    ASSERT_TRUE(components.loaded());
    // Without IsMandatory there is no report, not even on setting the supervisor; without monitors
    // nothing is left to wait for, so the table is valid.
    const auto view = makeView(components, 0, {});
    RecordingSupervisor supervisor;
    view->setMandatorySupervisor(&supervisor);
    EXPECT_TRUE(view->isValid());
    EXPECT_TRUE(supervisor.reports.empty());
    EXPECT_EQ(view->tableView()->rowCount(), 0);
    EXPECT_EQ(view->tableView()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(view->shouldFillSpace());
}

TEST_F(AppMonitoringTest, ReleasingTheViewEndsItsSubscriptions) {
    const test::ScopedComponents components(table(), monitoring({appMonitor("A")}));
    ASSERT_TRUE(components.loaded());
    const auto monitors = fakeMonitors(components);
    auto view = makeView(components, 0, monitors);
    EXPECT_EQ(monitors[0]->subscriberCount(), 1u);
    monitors[0]->setState(MonitoredApplicationState::installed);
    view.reset();
    EXPECT_EQ(monitors[0]->subscriberCount(), 0u);
    test::processPendingEvents(); // the queued row reload finds no view
}

struct AlertRow {
    const char* name;
    std::string keys;
    std::string text;
};

class InvalidStateAlert : public AppMonitoringTest, public testing::WithParamInterface<AlertRow> {};

TEST_P(InvalidStateAlert, IsASheetOnTheFirstWindowWithTheConfiguredOrDefaultText) {
    const auto& row = GetParam();
    const test::ScopedComponents components(table(row.keys), monitoring({appMonitor("A")}));
    ASSERT_TRUE(components.loaded());
    const auto view = makeView(components, 0, fakeMonitors(components));
    RecordingSupervisor supervisor;
    view->setMandatorySupervisor(&supervisor);
    // The table is not mandatory, yet it is invalid: being optional stops the reports, not the
    // judgement itself.
    ASSERT_FALSE(view->isValid());
    // The view is in no window of its own, so the alert is attached to this one, the shown
    // top-level window, and is found among its children.
    QWidget window;
    window.show();
    view->showInvalidState();
    auto* alert = window.findChild<QMessageBox*>(QStringLiteral("alert"));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text().toStdString(), row.text);
    EXPECT_EQ(alert->icon(), QMessageBox::Warning);
    EXPECT_EQ(alert->buttons().size(), 1);
    alert->close();
}

// The second row expects what the text lookup gives for the key, so it holds in any language. The
// key must match the one the view uses, spelling included.
INSTANTIATE_TEST_SUITE_P(
    Texts, InvalidStateAlert,
    testing::Values(AlertRow{"configured",
                             "<key>WaitForApplicationToBeInstalledWarningText</key><string>Hold on</string>",
                             "Hold on"},
                    AlertRow{"localized", "",
                             localizedText("components.alerts.wait-for-complete-installation-before-"
                                           "transitionning.title")}),
    [](const testing::TestParamInfo<AlertRow>& row) { return std::string(row.param.name); });

// Checks that the services' monitor source reaches the view. The test calls no load itself, unlike
// makeView; letting events run is enough for the row to appear.
TEST_F(AppMonitoringTest, TheFactoryMakesTheTableOverTheMonitorsOfItsServices) {
    const test::ScopedComponents components(table(), monitoring({appMonitor("A")}));
    ASSERT_TRUE(components.loaded());
    const auto monitors = fakeMonitors(components);
    ComponentServices services;
    services.appMonitors = sourceOf(monitors);
    const auto view = makeComponentView(components.at(0), components.configuration(), services);
    auto* table = dynamic_cast<ComponentViews::AppMonitoring*>(view.get());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->tableView()->objectName(), QStringLiteral("table"));
    test::processPendingEvents();
    EXPECT_EQ(table->tableView()->rowCount(), 1);
}

} // namespace
} // namespace vestril::app
