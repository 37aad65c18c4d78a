/*
 * Holds one simulation for the whole process behind a mutex. setCurrent() replaces it, and
 * current() returns a shared pointer, null until one is set, that stays valid for its holder after
 * a later replacement.
 */
#include "Application/Monitoring/MonitoringSimulation.h"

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

} // namespace

std::shared_ptr<MonitoringSimulation> MonitoringSimulation::current() {
    std::lock_guard lock(registrationMutex());
    return registered();
}

void MonitoringSimulation::setCurrent(std::shared_ptr<MonitoringSimulation> simulation) {
    std::lock_guard lock(registrationMutex());
    registered() = std::move(simulation);
}

} // namespace vestril::app
