/*
 * Reports newly started applications by comparing the numeric folder names of the process table
 * with those of the look before. A new process is matched to an application through the systemd
 * unit in its cgroup file, failing that through the GLib launch variables in its environment.
 * start() takes the first snapshot on a worker and hands it to the main thread, where a timer then
 * drives poll(); the public constructor takes it at once and starts no timer. A started watcher's
 * process records need no lock, because only the main thread touches them after construction.
 */
#include "Application/Actions/LaunchedApplicationsWatcher.h"
#include "Platform/Dispatch/GlobalQueue.h"
#include "Platform/Dispatch/MainQueue.h"

#include <QCoreApplication>
#include <QTimer>
#include <charconv>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

namespace vestril::app {

namespace {

// Guards the gate below, since setFirstLookGate() and start() may be called on different threads.
std::mutex& firstLookGateMutex() {
    static std::mutex mutex;
    return mutex;
}

LaunchedApplicationsWatcher::FirstLookGate& firstLookGate() {
    static LaunchedApplicationsWatcher::FirstLookGate gate;
    return gate;
}

// Empty when it cannot be read: a process that ends while its files are read makes the kernel fail
// the read (ESRCH), which the stream reports by throwing.
std::string fileContents(const std::filesystem::path& file) {
    try {
        std::ifstream stream(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        return {};
    }
}

// The parts are views into text, which must outlive them. Empty parts are kept: "a--b" split at
// '-' gives "a", "" and "b".
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t index = 0; index <= text.size(); ++index) {
        if (index == text.size() || text[index] == separator) {
            parts.push_back(text.substr(start, index - start));
            start = index + 1;
        }
    }
    return parts;
}

std::optional<std::string_view> environmentValue(std::string_view environment, std::string_view name) {
    for (const auto entry : split(environment, '\0')) {
        // The size test keeps the '=' lookup in range; the '=' itself keeps
        // GIO_LAUNCHED_DESKTOP_FILE from matching the entry of GIO_LAUNCHED_DESKTOP_FILE_PID.
        if (entry.size() > name.size() && entry.substr(0, name.size()) == name && entry[name.size()] == '=') {
            return entry.substr(name.size() + 1);
        }
    }
    return std::nullopt;
}

// The units a process's control groups name: the last component of each path.
std::vector<std::string_view> unitsOf(std::string_view cgroup) {
    std::vector<std::string_view> units;
    for (const auto line : split(cgroup, '\n')) {
        if (const auto slash = line.rfind('/'); slash != std::string_view::npos) {
            units.push_back(line.substr(slash + 1));
        }
    }
    return units;
}

// The application service unit a process runs in, if any.
std::optional<std::string> applicationServiceOf(std::string_view cgroup) {
    for (const auto unit : unitsOf(cgroup)) {
        if (unit.ends_with(".service") && applicationIdentifierOfUnit(unit)) {
            return std::string(unit);
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> applicationIdentifierOfUnit(std::string_view unit) {
    // app[-<launcher>]-<ApplicationID>-<RANDOM>.scope or app[-<launcher>]-<ApplicationID>[@<RANDOM>].service;
    // the identifier's own dashes are escaped in unit names.
    std::string_view name = unit;
    if (name.ends_with(".scope")) {
        name.remove_suffix(6);
    } else if (name.ends_with(".service")) {
        name.remove_suffix(8);
        name = name.substr(0, name.find('@'));
    } else {
        return std::nullopt;
    }
    auto parts = split(name, '-');
    if (parts.size() < 2 || parts.front() != "app") {
        return std::nullopt;
    }
    // app-gnome-org.gnome.Calculator-1234 has four parts; dropping "app" and, for a scope, the
    // trailing 1234 leaves launcher and identifier. The size check above guarantees that pop_back
    // has a part to remove.
    parts.erase(parts.begin());
    if (unit.ends_with(".scope")) {
        parts.pop_back();
    }
    // One part is an identifier alone, two are launcher and identifier. app-1234.scope has nothing
    // left here and gives none.
    if (parts.empty() || parts.size() > 2 || parts.back().empty()) {
        return std::nullopt;
    }
    return std::string(parts.back());
}

std::optional<std::string> applicationIdentifier(int pid, std::string_view cgroup,
                                                 std::string_view environment) {
    // The leading dash makes the whole number count: for process 234 the suffix is -234.scope,
    // which app-x-1234.scope does not end with.
    const std::string suffix = "-" + std::to_string(pid) + ".scope";
    for (const auto unit : unitsOf(cgroup)) {
        // A scope is named after the process it was made for; its other processes are not launches.
        if (unit.ends_with(".scope") && !unit.ends_with(suffix)) {
            continue;
        }
        if (auto identifier = applicationIdentifierOfUnit(unit)) {
            return identifier;
        }
    }
    // Child processes inherit these variables, so they count only when the recorded process number
    // is this process's own.
    const auto desktopFile = environmentValue(environment, "GIO_LAUNCHED_DESKTOP_FILE");
    const auto launchedPid = environmentValue(environment, "GIO_LAUNCHED_DESKTOP_FILE_PID");
    if (desktopFile && launchedPid && *launchedPid == std::to_string(pid)) {
        std::string_view file = *desktopFile;
        // Reduces the path to its last component:
        // /usr/share/applications/org.gnome.Calculator.desktop ends up as org.gnome.Calculator
        // once the extension is gone too.
        file = file.substr(file.rfind('/') == std::string_view::npos ? 0 : file.rfind('/') + 1);
        if (file.ends_with(".desktop")) {
            file.remove_suffix(8);
        }
        if (!file.empty()) {
            return std::string(file);
        }
    }
    return std::nullopt;
}

LaunchedApplicationsWatcher::LaunchedApplicationsWatcher(Handler handler, std::filesystem::path processes)
    : LaunchedApplicationsWatcher(std::move(handler), std::move(processes), Unstarted{}) {
    auto snapshot = snapshotOf(m_processes);
    m_known = std::move(snapshot.processes);
    m_serviceOf = std::move(snapshot.serviceOf);
}

LaunchedApplicationsWatcher::LaunchedApplicationsWatcher(Handler handler, std::filesystem::path processes,
                                                         Unstarted)
    : m_handler(std::move(handler)), m_processes(std::move(processes)), m_timer(new QTimer(this)) {
    connect(m_timer, &QTimer::timeout, this, &LaunchedApplicationsWatcher::poll);
}

LaunchedApplicationsWatcher::~LaunchedApplicationsWatcher() = default;

std::shared_ptr<void> LaunchedApplicationsWatcher::start(Handler handler, std::filesystem::path processes) {
    std::shared_ptr<LaunchedApplicationsWatcher> watcher(
        new LaunchedApplicationsWatcher(std::move(handler), processes, Unstarted{}));
    // Without an application object there is no main thread to poll on, and the watcher returned
    // stays idle.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        watcher->moveToThread(application->thread());
        // Off the main thread, which may be starting the application: the look reads every process's
        // files. The main thread takes it in and starts polling; a watcher let go meanwhile never does.
        auto look = [weak = std::weak_ptr(watcher), processes = std::move(processes)] {
            if (weak.expired()) {
                return;
            }
            platform::GlobalQueue::shared(platform::QualityOfService::userInitiated).async([weak, processes] {
                auto snapshot = std::make_shared<Snapshot>(snapshotOf(processes));
                platform::MainQueue::shared().async([weak, snapshot] {
                    if (const auto started = weak.lock()) {
                        // The snapshot has to be in place before the timer starts, or the first
                        // poll() would take every running process for a launch. A QTimer must also
                        // be started on its own thread, which is this one.
                        started->m_known = std::move(snapshot->processes);
                        started->m_serviceOf = std::move(snapshot->serviceOf);
                        started->m_timer->start(1000);
                    }
                });
            });
        };
        FirstLookGate gate;
        {
            const std::lock_guard lock(firstLookGateMutex());
            // Copied out so that the gate runs without the lock held; a gate calling
            // setFirstLookGate() would otherwise deadlock.
            gate = firstLookGate();
        }
        if (gate) {
            gate(std::move(look));
        } else {
            look();
        }
    }
    return watcher;
}

void LaunchedApplicationsWatcher::setFirstLookGate(FirstLookGate gate) {
    const std::lock_guard lock(firstLookGateMutex());
    firstLookGate() = std::move(gate);
}

LaunchedApplicationsWatcher::Snapshot
LaunchedApplicationsWatcher::snapshotOf(const std::filesystem::path& processes) {
    Snapshot snapshot{currentProcesses(processes), {}};
    // Services already running are recorded too, so that a helper they start later is not taken
    // for a launch.
    for (const int pid : snapshot.processes) {
        if (auto service = applicationServiceOf(cgroupOf(processes, pid))) {
            snapshot.serviceOf.emplace(pid, std::move(*service));
        }
    }
    return snapshot;
}

std::set<int> LaunchedApplicationsWatcher::currentProcesses(const std::filesystem::path& folder) {
    std::set<int> processes;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        int pid = 0;
        const auto [end, failure] = std::from_chars(name.data(), name.data() + name.size(), pid);
        // The whole name has to be a number: 1234 is taken, self and 12ab are not.
        if (failure == std::errc() && end == name.data() + name.size()) {
            processes.insert(pid);
        }
    }
    return processes;
}

std::string LaunchedApplicationsWatcher::cgroupOf(const std::filesystem::path& processes, int pid) {
    return fileContents(processes / std::to_string(pid) / "cgroup");
}

void LaunchedApplicationsWatcher::poll() {
    const std::set<int> processes = currentProcesses(m_processes);
    // Ended processes go first: once a service's last process is gone, its next one counts as a
    // launch again.
    std::erase_if(m_serviceOf, [&processes](const auto& entry) { return processes.count(entry.first) == 0; });
    std::set<std::string> runningServices;
    for (const auto& [pid, service] : m_serviceOf) {
        runningServices.insert(service);
    }
    std::vector<std::optional<std::string>> launched;
    for (const int pid : processes) {
        if (m_known.count(pid) != 0) {
            continue;
        }
        const std::string cgroup = cgroupOf(m_processes, pid);
        if (auto service = applicationServiceOf(cgroup)) {
            m_serviceOf.emplace(pid, *service);
            // The insert fails when the service already has a process, from an earlier look or
            // from a lower process number in this one. Two new processes in app-x.service thus
            // give one entry.
            if (!runningServices.insert(*service).second) {
                continue;
            }
        }
        // A process without an identifier still adds an empty entry, so the handler learns that
        // something started.
        launched.push_back(
            applicationIdentifier(pid, cgroup, fileContents(m_processes / std::to_string(pid) / "environ")));
    }
    // Replaced rather than extended, so that a process number seen free at one look counts as new
    // when the kernel hands it out again.
    m_known = processes;
    if (!launched.empty() && m_handler) {
        m_handler(launched);
    }
}

} // namespace vestril::app
