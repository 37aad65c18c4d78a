#pragma once

#include <functional>
#include <memory>

namespace vestril::app {

// The demonstration mode of installation monitoring, as the administrator's menu drives it: the
// menu's first item starts a simulation, "Reach end monitoring simulation" ends it. The monitor
// manager is the simulation once it exists.
class MonitoringSimulation {
public:
    virtual ~MonitoringSimulation() = default;
    virtual void startSimulation() = 0;
    virtual void reachEndOfSimulation() = 0;

    // The simulation of the moment, read at each click; none until monitoring runs.
    using Source = std::function<std::shared_ptr<MonitoringSimulation>()>;
};

} // namespace vestril::app
