#pragma once

#include <memory>

class QMenuBar;
class QObject;

namespace vestril::app {

// The demonstration mode of installation monitoring, as the administrator's menu drives it: the
// menu's first item starts a simulation, "Reach end monitoring simulation" ends it. The monitor
// manager registers itself once it exists.
class MonitoringSimulation {
public:
    virtual ~MonitoringSimulation() = default;
    virtual void startSimulation() = 0;
    virtual void reachEndOfSimulation() = 0;

    // The registered simulation, read at each click; none until the monitor manager registers.
    static std::shared_ptr<MonitoringSimulation> current();
    static void setCurrent(std::shared_ptr<MonitoringSimulation> simulation);

    // Wires the Admin menu's two simulation items to the registered simulation: its first item
    // (Ctrl+Shift+M) starts it, the first item titled "Reach end monitoring simulation" (Ctrl+Alt+M)
    // ends it. A missing menu or item is skipped without a message. A click while nothing is
    // registered logs that monitoring does not run and does nothing else.
    static void wireMenu(QMenuBar* menu, QObject& context);
};

} // namespace vestril::app
