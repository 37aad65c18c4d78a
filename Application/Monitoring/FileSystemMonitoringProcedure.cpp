#include "Application/Monitoring/FileSystemMonitoringProcedure.h"

#include "Application/Core/Domain.h"
#include "Application/Monitoring/FileMonitor.h"
#include "Platform/Dispatch/GlobalQueue.h"
#include "Platform/Dispatch/MainQueue.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vestril::app {

FileSystemMonitoringProcedure::FileSystemMonitoringProcedure(std::shared_ptr<Monitors::File> fileMonitor)
    : m_fileMonitor(std::move(fileMonitor)) {
    const auto path = Monitors::fileAddressPath(m_fileMonitor->item().path->rawValue());
    m_name = Domain::bundleIdentifier() + ".monitor.file." + std::filesystem::path(path).filename().string();
}

void FileSystemMonitoringProcedure::execute() {
    apply(check());
}

bool FileSystemMonitoringProcedure::check() const {
    std::error_code error;
    return std::filesystem::exists(Monitors::fileAddressPath(m_fileMonitor->path()), error);
}

void FileSystemMonitoringProcedure::apply(bool exists) {
    m_fileMonitor->setInstallationState(exists ? InstallationState::installed
                                               : InstallationState::notInstalled);
}

void makeMonitoringProcedures(const FileMonitors& monitors, const std::string&,
                              std::shared_ptr<MonitoringPassTracker> tracker) {
    std::vector<FileSystemMonitoringProcedure> procedures;
    procedures.reserve(monitors.size());
    for (const auto& monitor : monitors)
        procedures.emplace_back(monitor);
    platform::GlobalQueue::shared(platform::QualityOfService::background)
        .async([procedures = std::move(procedures), tracker = std::move(tracker)]() mutable {
            std::vector<bool> found;
            found.reserve(procedures.size());
            for (const auto& procedure : procedures)
                found.push_back(procedure.check());
            // The subscribers of a state may wait on the main thread, which therefore sets it; the
            // pass belongs to no object there, and the tracker tells whether its owner is gone.
            platform::MainQueue::shared().async(
                [procedures = std::move(procedures), found = std::move(found), tracker]() mutable {
                    if (tracker && tracker->isClosed())
                        return;
                    for (std::size_t index = 0; index < procedures.size(); ++index)
                        procedures[index].apply(found[index]);
                });
        });
}

} // namespace vestril::app
