#include "Application/Monitoring/MonitoringSimulation.h"

#include "Application/Logging/Log.h"
#include "Application/Root/AdminMenu.h"

#include <QAction>
#include <QMenu>
#include <mutex>

namespace vestril::app {

namespace {

std::mutex& registrationMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<MonitoringSimulation>& registered() {
    static std::shared_ptr<MonitoringSimulation> simulation;
    return simulation;
}

void withSimulation(const char* request, void (MonitoringSimulation::*operation)()) {
    if (const auto simulation = MonitoringSimulation::current()) {
        ((*simulation).*operation)();
        return;
    }
    log().info(std::string(request) + " ignored: installation monitoring is not running");
}

} // namespace

std::shared_ptr<MonitoringSimulation> MonitoringSimulation::current() {
    std::lock_guard lock(registrationMutex());
    return registered();
}

void MonitoringSimulation::setCurrent(std::shared_ptr<MonitoringSimulation> simulation) {
    std::lock_guard lock(registrationMutex());
    registered() = std::move(simulation);
}

void MonitoringSimulation::wireMenu(QMenuBar* menu, QObject& context) {
    QMenu* submenu = AdminMenu::submenu(menu);
    if (submenu == nullptr || submenu->actions().isEmpty()) {
        return;
    }
    AdminMenu::wire(
        *submenu->actions().constFirst(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M), context,
        [] { withSimulation("Start monitoring simulation", &MonitoringSimulation::startSimulation); });
    if (QAction* end =
            AdminMenu::firstItemTitled(*submenu, QStringLiteral("Reach end monitoring simulation"))) {
        AdminMenu::wire(*end, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M), context, [] {
            withSimulation("Reach end monitoring simulation", &MonitoringSimulation::reachEndOfSimulation);
        });
    }
}

} // namespace vestril::app
