#pragma once

#include "Application/Monitoring/MonitorLists.h"

#include <memory>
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

    // Whether something is at the path (any thread), and the state that follows from it.
    bool check() const;
    void apply(bool exists);

private:
    std::shared_ptr<Monitors::File> m_fileMonitor;
    std::string m_name;
};

// Whether the passes of one owner may still change its monitors; read and written on the main thread
// only, where the passes bring their findings, so the owner never waits for a pass.
class MonitoringPassTracker {
public:
    bool isClosed() const { return m_closed; }
    void close() { m_closed = true; }

private:
    bool m_closed = false;
};

// One monitoring pass over the file monitors: the files are looked at in their order on a background
// thread, and the states set on the main thread unless the tracker is closed by then. The caller
// keeps nothing, and a pass starts even when the previous one has not finished.
void makeMonitoringProcedures(const FileMonitors& monitors, const std::string& queueName,
                              std::shared_ptr<MonitoringPassTracker> tracker = nullptr);

} // namespace vestril::app
