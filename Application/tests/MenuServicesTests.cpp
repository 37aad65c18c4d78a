/*
 * Checks the two launch services that adapt the main menu: one connects the quit item to the
 * termination gate, the other removes administration items. Each service gets a function returning
 * the menu bar and a boolean setting, and does its work when the launch notification is delivered.
 * The tests deliver that notification by hand and then inspect the menu, the gate's count and the
 * log. They need a GUI application object first, because Qt does not allow widgets without one.
 */
#include "Application/App/AdminModeAppDelegateService.h"
#include "Application/App/ApplicationTerminationAppDelegateService.h"
#include "Application/Root/MainMenu.h"
#include "Application/Termination/AppTermination.h"
#include "Application/tests/AppTestSupport.h"
#include "Application/tests/LogRecorder.h"
#include "Application/tests/TestApplication.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <memory>

namespace vestril::app {
namespace {

class CountingGate : public AppTerminationManagerProtocol {
public:
    void tryToQuitApplication() override { ++calls; }
    int calls = 0;
};

// The override decides the value, so neither the reading function, which returns false, nor the
// unloaded configuration affects the result.
Config<bool> fixed(bool value) {
    Config<bool> setting([](const config::Configuration&) { return false; }, test::unloadedConfiguration());
    setting.overrideValue = value;
    return setting;
}

using Titles = std::vector<std::string>;

// Only the raw pointer is captured, so the menu bar must outlive the source. A null pointer is
// passed on as a null menu.
MenuSource source(const std::unique_ptr<QMenuBar>& menu) {
    return [bar = menu.get()] { return bar; };
}

Titles topLevelTitles(const QMenuBar& menu) {
    Titles titles;
    for (const QAction* item : menu.actions()) {
        titles.push_back(item->text().toStdString());
    }
    return titles;
}

class MenuServicesTest : public testing::Test {
protected:
    void SetUp() override { test::guiApplication(); }
    const AppNotification launched{"applicationDidFinishLaunching"};
};

TEST_F(MenuServicesTest, TheQuitItemAsksTheGate) {
    std::unique_ptr<QMenuBar> menu(MainMenu::make());
    CountingGate gate;
    test::LogRecorder recorder;
    // The service is a temporary, destroyed before the item is triggered below. The connection to
    // the gate therefore must not depend on the service still existing.
    ApplicationTerminationAppDelegateService(source(menu), gate, fixed(true))
        .applicationDidFinishLaunching(launched);
    QAction* quit = MainMenu::quitItem(menu.get());
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->trigger();
    EXPECT_EQ(gate.calls, 1);
    EXPECT_TRUE(recorder.entries().empty());
}

TEST_F(MenuServicesTest, ADisabledQuitShortcutIsReplacedAndLogged) {
    std::unique_ptr<QMenuBar> menu(MainMenu::make());
    CountingGate gate;
    test::LogRecorder recorder;
    ApplicationTerminationAppDelegateService(source(menu), gate, fixed(false))
        .applicationDidFinishLaunching(launched);
    // On macOS Qt uses CTRL for the Command key and META for the Control key, so this combination
    // is the ⌃⌥⌘Q named in the log entry, and the plain CTRL+Q above is ⌘Q.
    EXPECT_EQ(MainMenu::quitItem(menu.get())->shortcut(),
              QKeySequence(Qt::META | Qt::ALT | Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(recorder.entries(),
              (std::vector<test::LogRecorder::Entry>{
                  {platform::LogLevel::info, "The quit shortcut has been replaced by ⌃⌥⌘Q"}}));
}

TEST_F(MenuServicesTest, AMenuWithoutAQuitItemWiresNothingAndLogsNothing) {
    // The four menus stop the search for a quit item at successive points: no menu bar, no items,
    // an item without a submenu, and a submenu without items.
    std::vector<std::unique_ptr<QMenuBar>> menus;
    menus.push_back(nullptr);
    menus.push_back(std::make_unique<QMenuBar>());
    menus.push_back(std::make_unique<QMenuBar>());
    menus.back()->addAction(QStringLiteral("No submenu"));
    menus.push_back(std::make_unique<QMenuBar>());
    menus.back()->addMenu(QStringLiteral("Empty submenu"));
    for (const auto& menu : menus) {
        CountingGate gate;
        test::LogRecorder recorder;
        // The setting is false, which would replace the shortcut and log it if a quit item
        // existed, so the empty log shows that nothing was changed.
        ApplicationTerminationAppDelegateService(source(menu), gate, fixed(false))
            .applicationDidFinishLaunching(launched);
        EXPECT_EQ(MainMenu::quitItem(menu.get()), nullptr);
        EXPECT_TRUE(recorder.entries().empty());
    }
}

TEST_F(MenuServicesTest, WithoutAdminModeTheTaggedTopLevelItemsGo) {
    std::unique_ptr<QMenuBar> menu(MainMenu::make());
    QMenu* tools = menu->addMenu(QStringLiteral("Tools"));
    // This item carries the same tag but sits inside a submenu. It must survive, because only the
    // top level is searched for tagged items.
    MainMenu::setTag(*tools->addAction(QStringLiteral("Tagged inside")), MainMenu::adminTag);
    QAction* tagged = menu->addAction(QStringLiteral("Tagged"));
    MainMenu::setTag(*tagged, MainMenu::adminTag);

    // With the mode enabled the tagged items stay, so the same menu can be used again for the
    // disabled case.
    AdminModeAppDelegateService(source(menu), fixed(true)).applicationDidFinishLaunching(launched);
    EXPECT_EQ(topLevelTitles(*menu), (Titles{"Vestril", "Admin", "Tools", "Tagged"}));

    AdminModeAppDelegateService(source(menu), fixed(false)).applicationDidFinishLaunching(launched);
    EXPECT_EQ(topLevelTitles(*menu), (Titles{"Vestril", "Tools"}));
    EXPECT_EQ(tools->actions().size(), 1);

    // A source that holds no function must be tolerated; the test is simply that the call returns.
    AdminModeAppDelegateService(MenuSource(), fixed(false)).applicationDidFinishLaunching(launched);
}

TEST_F(MenuServicesTest, AdminModeIsReadFromTheConfiguration) {
    // A missing section gives the same menu as an explicit false, so the administration items
    // appear only when the configuration asks for them.
    for (const auto& [section, remaining] : std::vector<std::pair<std::string, Titles>>{
             {"", {"Vestril"}},
             {"<key>Admin</key><dict><key>IsAdminModeEnabled</key><false/></dict>", {"Vestril"}},
             {"<key>Admin</key><dict><key>IsAdminModeEnabled</key><true/></dict>", {"Vestril", "Admin"}}}) {
        test::FileConfiguration configuration(test::configurationFile("Simple", section));
        std::unique_ptr<QMenuBar> menu(MainMenu::make());
        AdminModeAppDelegateService(source(menu),
                                    AdminModeAppDelegateService::adminModeSetting(configuration))
            .applicationDidFinishLaunching(launched);
        EXPECT_EQ(topLevelTitles(*menu), remaining) << section;
    }
}

} // namespace
} // namespace vestril::app
