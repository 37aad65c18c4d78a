#pragma once

#include <QObject>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class QTimer;

namespace vestril::app {

// The application a process was started as, from what the desktop left on it: the systemd scope or
// service the desktop launched it in ("app-gnome-org.gnome.Calculator-1234.scope"), else the
// desktop file GLib launched it from, when the process is the one launched. None for any other
// process (a helper process, a program started from a terminal).
std::optional<std::string> applicationIdentifierOfUnit(std::string_view unit);
std::optional<std::string> applicationIdentifier(int pid, std::string_view cgroup,
                                                 std::string_view environment);

// Reports the applications that start from now on, by identifier, polling the process table once a
// second on the main thread. Processes already running when it starts are never reported.
class LaunchedApplicationsWatcher : public QObject {
public:
    using Handler = std::function<void(const std::vector<std::optional<std::string>>&)>;

    LaunchedApplicationsWatcher(Handler handler, std::filesystem::path processes = "/proc");
    ~LaunchedApplicationsWatcher() override;

    // A watcher running on the main thread, for as long as the handle lives. Its first look at the
    // process table, which reads every process's files, is taken on a worker; it polls from then on.
    static std::shared_ptr<void> start(Handler handler, std::filesystem::path processes = "/proc");

    // What the started watchers' first look waits for: it is handed the look to run, now or later on
    // the main thread. At once until the application sets it (after its window's first paint, so
    // that the look does not take a processor from the start). Processes started meanwhile are
    // part of what the look finds.
    using FirstLookGate = std::function<void(std::function<void()> look)>;
    static void setFirstLookGate(FirstLookGate gate);

    // One look at the process table.
    void poll();

private:
    // The processes running at one look, and the application service of those that run in one.
    struct Snapshot {
        std::set<int> processes;
        std::map<int, std::string> serviceOf;
    };
    struct Unstarted {};

    LaunchedApplicationsWatcher(Handler handler, std::filesystem::path processes, Unstarted);
    static Snapshot snapshotOf(const std::filesystem::path& processes);
    static std::set<int> currentProcesses(const std::filesystem::path& processes);
    static std::string cgroupOf(const std::filesystem::path& processes, int pid);

    Handler m_handler;
    std::filesystem::path m_processes;
    std::set<int> m_known;
    // The application service each known process runs in: a service's later processes (its helpers,
    // its tabs) are no new launch while one of its processes lives.
    std::map<int, std::string> m_serviceOf;
    QTimer* m_timer;
};

} // namespace vestril::app
