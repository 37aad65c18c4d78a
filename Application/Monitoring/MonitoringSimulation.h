#pragma once

#include <memory>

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
};

} // namespace vestril::app
