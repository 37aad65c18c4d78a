#include "Application/Monitoring/FileSystemMonitoringProcedure.h"

#include "Application/Core/Domain.h"
#include "Application/Monitoring/FileMonitor.h"
#include "Platform/Dispatch/GlobalQueue.h"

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
    std::error_code error;
    const bool exists = std::filesystem::exists(Monitors::fileAddressPath(m_fileMonitor->path()), error);
    m_fileMonitor->setInstallationState(exists ? InstallationState::installed
                                               : InstallationState::notInstalled);
}

bool MonitoringPassTracker::begin() {
    std::lock_guard lock(m_mutex);
    if (m_closed)
        return false;
    ++m_running;
    return true;
}

void MonitoringPassTracker::end() {
    {
        std::lock_guard lock(m_mutex);
        --m_running;
    }
    m_finished.notify_all();
}

void MonitoringPassTracker::closeAndWait() {
    std::unique_lock lock(m_mutex);
    m_closed = true;
    m_finished.wait(lock, [this] { return m_running == 0; });
}

void makeMonitoringProcedures(const FileMonitors& monitors, const std::string&,
                              std::shared_ptr<MonitoringPassTracker> tracker) {
    std::vector<FileSystemMonitoringProcedure> procedures;
    procedures.reserve(monitors.size());
    for (const auto& monitor : monitors)
        procedures.emplace_back(monitor);
    platform::GlobalQueue::shared(platform::QualityOfService::background)
        .async([procedures, tracker = std::move(tracker)]() mutable {
            if (tracker && !tracker->begin())
                return;
            for (auto& procedure : procedures)
                procedure.execute();
            if (tracker)
                tracker->end();
        });
}

} // namespace vestril::app
