/*
 * Connects two Admin items to the monitoring simulation. Each click passes through withSimulation,
 * which asks the source again, so an item wired before monitoring starts works once it runs.
 */
#include "Application/Root/MonitoringSimulationMenu.h"

#include "Application/Logging/Log.h"
#include "Application/Monitoring/MonitoringSimulation.h"
#include "Application/Root/AdminMenu.h"

#include <QAction>
#include <QMenu>
#include <string>

namespace vestril::app {

namespace {

// The operation is a member pointer, so both items share the null check and the log message. An
// empty source counts the same as one that returns null.
void withSimulation(const MonitoringSimulation::Source& source, const char* request,
                    void (MonitoringSimulation::*operation)()) {
    if (const auto simulation = source ? source() : nullptr) {
        ((*simulation).*operation)();
        return;
    }
    log().info(std::string(request) + " ignored: installation monitoring is not running");
}

} // namespace

void wireMonitoringSimulationMenu(QMenuBar* menu, QObject& context, MonitoringSimulation::Source simulation) {
    QMenu* submenu = AdminMenu::submenu(menu);
    if (submenu == nullptr || submenu->actions().isEmpty()) {
        return;
    }
    // The start item is taken by position, not by title: whatever stands first in the submenu gets
    // this shortcut and action.
    AdminMenu::wire(*submenu->actions().constFirst(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M), context,
                    [simulation] {
                        withSimulation(simulation, "Start monitoring simulation",
                                       &MonitoringSimulation::startSimulation);
                    });
    if (QAction* end =
            AdminMenu::firstItemTitled(*submenu, QStringLiteral("Reach end monitoring simulation"))) {
        AdminMenu::wire(*end, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M), context, [simulation] {
            withSimulation(simulation, "Reach end monitoring simulation",
                           &MonitoringSimulation::reachEndOfSimulation);
        });
    }
}

} // namespace vestril::app
