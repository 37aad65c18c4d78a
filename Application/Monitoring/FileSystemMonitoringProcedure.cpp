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

namespace {

std::filesystem::path checkedPath(const Monitors::File& monitor) {
    return Monitors::fileAddressPath(monitor.path());
}

bool somethingAt(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

} // namespace

bool FileSystemMonitoringProcedure::check() const {
    return somethingAt(checkedPath(*m_fileMonitor));
}

void FileSystemMonitoringProcedure::apply(bool exists) {
    m_fileMonitor->setInstallationState(exists ? InstallationState::installed
                                               : InstallationState::notInstalled);
}

void makeMonitoringProcedures(const FileMonitors& monitors, const std::string&,
                              std::shared_ptr<MonitoringPassTracker> tracker) {
    std::vector<FileSystemMonitoringProcedure> procedures;
    // The paths are filled in here: the configuration that fills them may be gone by the time the
    // background thread looks, since nobody waits for a pass.
    std::vector<std::filesystem::path> paths;
    procedures.reserve(monitors.size());
    paths.reserve(monitors.size());
    for (const auto& monitor : monitors) {
        procedures.emplace_back(monitor);
        paths.push_back(checkedPath(*monitor));
    }
    platform::GlobalQueue::shared(platform::QualityOfService::background)
        .async([procedures = std::move(procedures), paths = std::move(paths),
                tracker = std::move(tracker)]() mutable {
            std::vector<bool> found;
            found.reserve(paths.size());
            for (const auto& path : paths)
                found.push_back(somethingAt(path));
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
