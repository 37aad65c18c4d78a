#pragma once

#include "Application/Monitoring/MonitorLists.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

namespace vestril::app {

// One check of one file monitor: installed when something (a folder too) exists at its path,
// notInstalled otherwise.
class FileSystemMonitoringProcedure {
public:
    explicit FileSystemMonitoringProcedure(std::shared_ptr<Monitors::File> fileMonitor);

    // The bundle identifier, ".monitor.file." and the file's name.
    const std::string& name() const { return m_name; }
    void execute();

private:
    std::shared_ptr<Monitors::File> m_fileMonitor;
    std::string m_name;
};

// The passes of one owner still running, so that the owner can wait for them before what they write
// to goes away; a pass that starts after the closing does nothing.
class MonitoringPassTracker {
public:
    bool begin();
    void end();
    void closeAndWait();

private:
    std::mutex m_mutex;
    std::condition_variable m_finished;
    int m_running = 0;
    bool m_closed = false;
};

// One monitoring pass over the file monitors, in their order, on a background thread; the caller
// keeps nothing, and a pass starts even when the previous one has not finished.
void makeMonitoringProcedures(const FileMonitors& monitors, const std::string& queueName,
                              std::shared_ptr<MonitoringPassTracker> tracker = nullptr);

} // namespace vestril::app
