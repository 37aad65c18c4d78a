/*
 * Builds the application's menu bar without showing it and checks the administrator's submenu:
 * which entries it holds, when it can be looked up, and how wiring connects the two simulation
 * items. Wiring receives a function that reads the fixture's simulation pointer when called, so a
 * test can wire first and register a simulation afterwards. The tests then trigger the menu
 * actions directly and look at shortcuts, log messages or call counts.
 */
#include "Application/Monitoring/MonitoringSimulation.h"
#include "Application/Root/AdminMenu.h"
#include "Application/Root/MainMenu.h"
#include "Application/Root/MonitoringSimulationMenu.h"
#include "Application/tests/AppTestSupport.h"
#include "Application/tests/LogRecorder.h"
#include "Application/tests/TestApplication.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <memory>
#include <string>
#include <vector>

namespace vestril::app {
namespace {

using Titles = std::vector<std::string>;

// Separators become "---", so one comparison covers both the titles and the grouping, in menu
// order.
Titles itemTitles(const QMenu& menu) {
    Titles titles;
    for (const QAction* item : menu.actions()) {
        titles.push_back(item->isSeparator() ? "---" : item->text().toStdString());
    }
    return titles;
}

// Counting the calls, rather than setting a flag, lets a test tell one run per click from two.
class CountingSimulation : public MonitoringSimulation {
public:
    void startSimulation() override { ++starts; }
    void reachEndOfSimulation() override { ++ends; }
    int starts = 0;
    int ends = 0;
};

class AdminMenuTest : public testing::Test {
protected:
    void SetUp() override {
        test::guiApplication();
        // The application object has to exist before this line, because Qt cannot create a widget
        // such as a menu bar without it.
        menu.reset(MainMenu::make());
    }

    // What the menu reads at each click: empty until a test sets it.
    MonitoringSimulation::Source source() {
        return [this] { return simulation; };
    }

    // Declared before the context, so at the end of a test the context is destroyed while the menu
    // still exists.
    std::unique_ptr<QMenuBar> menu;
    QObject context;
    std::shared_ptr<MonitoringSimulation> simulation;
};

TEST_F(AdminMenuTest, TheAdminMenuIsTheLastTopLevelItemWithItsFiveEntriesInOrder) {
    QMenu* admin = AdminMenu::submenu(menu.get());
    ASSERT_NE(admin, nullptr);
    EXPECT_EQ(menu->actions().constLast()->menu(), admin);
    EXPECT_EQ(MainMenu::tag(*admin->menuAction()), MainMenu::adminTag);
    EXPECT_EQ(itemTitles(*admin), (Titles{"Start monitoring simulation", "Reach end monitoring simulation",
                                          "---", "Reload interface", "Reload interface (saving variables)"}));
    for (const QAction* item : admin->actions()) {
        EXPECT_TRUE(item->shortcut().isEmpty()) << "wired by their owners only";
    }
}

TEST_F(AdminMenuTest, TheSubmenuIsFoundOnlyUnderALastItemTitledAdmin) {
    EXPECT_EQ(AdminMenu::submenu(nullptr), nullptr);
    QMenuBar empty;
    EXPECT_EQ(AdminMenu::submenu(&empty), nullptr);
    // With "Help" appended, the administrator's item is second to last and the lookup must no
    // longer return it.
    menu->addMenu(QStringLiteral("Help"));
    EXPECT_EQ(AdminMenu::submenu(menu.get()), nullptr) << "no longer the last item";
    QMenuBar plain;
    plain.addAction(QStringLiteral("Admin"));
    EXPECT_EQ(AdminMenu::submenu(&plain), nullptr) << "no submenu";
}

TEST_F(AdminMenuTest, TheSimulationItemsGetTheirShortcutsAndDriveTheRegisteredSimulation) {
    wireMonitoringSimulationMenu(menu.get(), context, source());
    QMenu* admin = AdminMenu::submenu(menu.get());
    QAction* start = admin->actions().at(0);
    QAction* end = admin->actions().at(1);
    EXPECT_EQ(start->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
    EXPECT_EQ(end->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M));

    {
        // The simulation pointer is still null here: both clicks must be harmless and each leave
        // its own message.
        test::LogRecorder recorder;
        start->trigger();
        end->trigger();
        EXPECT_EQ(
            test::messagesOf(recorder),
            (Titles{"Start monitoring simulation ignored: installation monitoring is not running",
                    "Reach end monitoring simulation ignored: installation monitoring is not running"}));
    }

    auto counting = std::make_shared<CountingSimulation>();
    simulation = counting;
    start->trigger();
    start->trigger();
    end->trigger();
    EXPECT_EQ(counting->starts, 2);
    EXPECT_EQ(counting->ends, 1);

    // Wiring the same menu twice must not stack connections: the count goes from 2 to 3, where a
    // leftover connection would make it 4.
    wireMonitoringSimulationMenu(menu.get(), context, source());
    start->trigger();
    EXPECT_EQ(counting->starts, 3) << "wired again, a click still runs once";
}

TEST_F(AdminMenuTest, AMissingEndItemLeavesTheFirstItemWired) {
    QMenu* admin = AdminMenu::submenu(menu.get());
    // Removing the second entry moves the separator to index 1, so the loop below checks the
    // separator and both reload items for a wrongly placed shortcut.
    admin->removeAction(admin->actions().at(1));
    wireMonitoringSimulationMenu(menu.get(), context, source());
    EXPECT_EQ(admin->actions().at(0)->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
    for (const QAction* item : admin->actions().mid(1)) {
        EXPECT_TRUE(item->shortcut().isEmpty()) << item->text().toStdString();
    }
    wireMonitoringSimulationMenu(nullptr, context, source());
}

} // namespace
} // namespace vestril::app
