/*
 * Sorts the application monitors by installer and runs one simulator for each installer in use.
 * setupSimulators() fills the map that the other methods walk, so until it has run, starting and
 * ending act on no simulator, although the simulation flag still changes. The folder and the
 * timing given at construction are handed on to the simulators, except that the App Store one
 * takes no folder.
 */
#include "Application/Monitoring/MonitorSimulationManager.h"

namespace vestril::app {

using Installer = config::MonitorAppInstaller;

MonitorSimulationManager::MonitorSimulationManager(std::filesystem::path folder, SimulationTiming timing)
    : m_folder(std::move(folder)), m_timing(timing) {}

void MonitorSimulationManager::setupSimulators() {
    const auto applications = monitors.wrappedValue();
    for (const auto installer :
         {Installer::jamf, Installer::intune, Installer::airWatch, Installer::system, Installer::managed}) {
        std::vector<std::string> names;
        for (const auto& monitor : applications)
            if (monitor->installer() == installer)
                names.push_back(monitor->name());
        // An installer without monitors gets no entry in the map, which is why appStoreSimulator()
        // can return null.
        if (names.empty())
            continue;
        std::shared_ptr<InstallationSimulatorProtocol> simulator;
        switch (installer) {
        case Installer::jamf:
            simulator = std::make_shared<JamfInstallationSimulator>(names, m_folder, m_timing);
            break;
        case Installer::intune:
            simulator = std::make_shared<IntuneInstallationSimulator>(names, m_folder, m_timing);
            break;
        case Installer::airWatch:
            simulator = std::make_shared<AirWatchInstallationSimulator>(names, m_folder, m_timing);
            break;
        case Installer::system:
            simulator = std::make_shared<AppStoreInstallationSimulator>(names, m_timing);
            break;
        case Installer::managed:
            simulator = std::make_shared<ManagedInstallationSimulator>(names, m_folder, m_timing);
            break;
        }
        m_simulators[installer] = std::move(simulator);
    }
}

void MonitorSimulationManager::startSimulators() {
    // Comes before the flag is set, because endSimulators() clears it: in the other order the
    // simulators would run with the mode reported as off. It also means that endSimulation()
    // reaches simulators that were not started yet.
    endSimulators();
    m_simulationIsOn = true;
    for (const auto& [installer, simulator] : m_simulators)
        simulator->startSimulation();
}

void MonitorSimulationManager::endSimulators() {
    m_simulationIsOn = false;
    for (const auto& [installer, simulator] : m_simulators)
        simulator->endSimulation();
}

std::shared_ptr<AppStoreInstallationSimulator> MonitorSimulationManager::appStoreSimulator() const {
    const auto found = m_simulators.find(Installer::system);
    return found == m_simulators.end()
               ? nullptr
               : std::dynamic_pointer_cast<AppStoreInstallationSimulator>(found->second);
}

} // namespace vestril::app
