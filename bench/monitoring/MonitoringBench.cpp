// Following a Jamf log as a person sees it, side by side in one run:
// - the first read of a generated log of N MB (default 100): time until the last line's state and
//   until the whole file is read, beside `grep -c` of one marker on the same file;
// - the peak resident memory during that read, above the idle program;
// - a line appended during that read: time until it takes effect;
// - 200 appends: time from the write to the monitor's variable changing.
// Usage: monitoring-bench [megabytes] [folder]
#include "Application/Monitoring/ApplicationMonitor.h"
#include "Application/Monitoring/JamfMonitorInstallationStateUpdater.h"
#include "Application/Monitoring/Parser.h"
#include "Application/Variables/ContentManager.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace vestril;
using namespace vestril::app;
using Clock = std::chrono::steady_clock;

double millisecondsBetween(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// Resident memory in MB, from /proc.
double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The line reads like "VmRSS:   20480 kB". stod skips the blanks after the colon and stops at
    // the unit, so 20480 gives 20.
    while (std::getline(status, line))
        if (line.starts_with("VmRSS:"))
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// When each monitor last changed, and to which state.
class Changes : public MonitorSubscriber {
public:
    QUuid uniqueIdentifier() const override { return m_identifier; }
    // Takes the time as the change is reported, so the waiting thread's wake-up is not part of a
    // figure. The state is read from the monitor, not from the argument.
    void monitorDidChangeState(Monitor& monitor, InstallationState) override {
        {
            std::lock_guard lock(m_mutex);
            // Only the latest state is kept. One that is replaced before a waiter looks is missed.
            m_last[monitor.identifier()] = {monitor.installationState(), Clock::now()};
        }
        // Called after the lock is released, so the woken thread does not run straight into a held
        // mutex.
        m_changed.notify_all();
    }
    // The moment the monitor reached the state, none after the timeout.
    std::optional<Clock::time_point> waitFor(const Monitor& monitor, InstallationState state,
                                             std::chrono::milliseconds timeout = std::chrono::seconds(120)) {
        std::unique_lock lock(m_mutex);
        // The condition is tested before any sleep, so a state reached earlier returns at once
        // with the time it was recorded. Callers can therefore wait for several monitors one after
        // another without distorting the later figures.
        const bool reached = m_changed.wait_for(lock, timeout, [&] {
            const auto last = m_last.find(monitor.identifier());
            return last != m_last.end() && last->second.first == state;
        });
        return reached ? std::optional(m_last[monitor.identifier()].second) : std::nullopt;
    }

private:
    QUuid m_identifier = QUuid::createUuid();
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<QUuid, std::pair<InstallationState, Clock::time_point>> m_last;
};

std::string jamfLine(const std::string& text) {
    return "Mon Dec 14 10:00:00 mac-0042 jamf[1234]: " + text + "\n";
}

// About `megabytes` of a Jamf agent's log: policy checks and, on one line in fifty, an installation
// of one of ten packages; "First" is named on the first line only, "Last" on the last one.
void writeLog(const std::filesystem::path& path, std::size_t megabytes) {
    std::ofstream log(path, std::ios::binary | std::ios::trunc);
    log << jamfLine("Successfully installed First-1.0.pkg.");
    // A fixed seed makes the same size give the same lines in every run.
    std::mt19937 random(100);
    std::size_t written = 0;
    std::string chunk;
    const std::vector<std::string> noise{
        "Checking for policies triggered by \"recurring check-in\" for user \"admin\"...",
        "Executing Policy Update Inventory",
        "Removing existing launchd task /Library/LaunchDaemons/com.jamfsoftware.task.1.plist...",
        "Running Recon...",
        "Retrieving inventory preferences from https://example.jamfcloud.com/...",
        "Locating hard drive information...",
        "Submitting data to https://example.jamfcloud.com/..."};
    // Only chunks already written count, so the file overshoots the size a little: 1 MB asked for
    // gives one chunk of just over 1,048,576 bytes, besides the first and last lines.
    while (written < megabytes * 1000 * 1000) {
        // 0 writes a start and 1 a completion, each with its own random package, so a package can
        // be reported installed with no start before it.
        const auto pick = random() % 50;
        const auto package = "App" + std::to_string(random() % 10) + "-2.1.pkg";
        if (pick == 0)
            chunk += jamfLine("Installing " + package + "...");
        else if (pick == 1)
            chunk += jamfLine("Successfully installed " + package + ".");
        else
            chunk += jamfLine(noise[random() % noise.size()]);
        if (chunk.size() > (1 << 20)) {
            log << chunk;
            written += chunk.size();
            chunk.clear();
        }
    }
    log << chunk << jamfLine("Successfully installed Last-3.0.pkg.");
}

// The best wall time of a few runs of `grep -c` of one marker on the file, in ms, with the count it
// printed. (Its output is read: grep stops at the first match when it writes to /dev/null.)
std::pair<double, long> grepCount(const std::filesystem::path& path) {
    double best = 1e9;
    long count = -1;
    // The single quotes keep a path with blanks together as one argument.
    const auto command = "grep -c 'Installing' '" + path.string() + "'";
    for (int run = 0; run < 5; ++run) {
        // The time covers the shell's start, grep's work and the wait in pclose.
        const auto start = Clock::now();
        FILE* output = ::popen(command.c_str(), "r");
        if (!output)
            return {0, -1};
        if (std::fscanf(output, "%ld", &count) != 1)
            count = -1;
        ::pclose(output);
        best = std::min(best, millisecondsBetween(start, Clock::now()));
    }
    return {best, count};
}

void appendLine(int descriptor, const std::string& line) {
    if (::write(descriptor, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        std::perror("write");
}

double percentile(std::vector<double> values, double fraction) {
    std::ranges::sort(values);
    // Rounds to the nearest rank: of 200 values, 0.99 gives 0.99 * 199 + 0.5 = 197.51, so index
    // 197, the third largest. The list must not be empty, as size() - 1 would wrap around.
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

} // namespace

int main(int argc, char** argv) {
    // exec is never called and this thread blocks in waitFor, so the state changes have to be
    // reported from another thread.
    QCoreApplication application(argc, argv);
    const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100;
    const std::filesystem::path folder =
        argc > 2 ? std::filesystem::path(argv[2])
                 : std::filesystem::temp_directory_path() / "vestril-monitoring-bench";
    std::filesystem::create_directories(folder);
    const auto path = folder / "jamf.log";

    ContentManager store;
    ApplicationMonitors monitors;
    const auto monitor = [&](const std::string& name) {
        config::MonitorAppItem item;
        item.name->setValue(name);
        item.installer->setValue(config::MonitorAppInstaller::jamf);
        auto made = std::make_shared<Monitors::Application>(item, store);
        monitors.push_back(made);
        return made;
    };
    const auto first = monitor("First");
    const auto last = monitor("Last");
    const auto during = monitor("During");
    const auto latency = monitor("Latency");
    // These bear the names writeLog gives its random packages, App0 to App9.
    for (int index = 0; index < 10; ++index)
        monitor("App" + std::to_string(index));
    auto changes = std::make_shared<Changes>();
    // Subscribing comes before the parser starts: a change reported earlier would leave no entry
    // in Changes, and the wait for it would run into its timeout.
    for (const auto& each : monitors)
        each->subscribe(changes);

    std::printf("Writing a %zu MB Jamf log at %s...\n", megabytes, path.c_str());
    writeLog(path, megabytes);
    // Counted before any line is appended, so the number covers the generated log alone.
    const auto [grep, markers] = grepCount(path);
    // Read before the updater and parser exist, so what they take counts towards the peak above
    // idle.
    const double idle = residentMegabytes();

    auto updater = std::make_shared<JamfMonitorInstallationStateUpdater>(monitors);
    auto parser = Parser::make(path.string(), false, store, Parser::defaultCheckInterval);
    parser->setSubscriber(updater);
    parser->setupRegexes();

    std::atomic<bool> sampling{true};
    // A plain double that the sampler thread writes, so it may be read here only after the join.
    // Starting from idle keeps the reported difference from going below zero.
    double peak = idle;
    std::thread sampler([&] {
        while (sampling) {
            peak = std::max(peak, residentMegabytes());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // Opened before the clock starts, so the open is not timed. O_APPEND places each write at the
    // current end of the file.
    const int appender = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    const auto start = Clock::now();
    parser->startMonitoring();
    // Gives the first read time to get under way, so that the next line arrives while it runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto appended = Clock::now();
    appendLine(appender, jamfLine("Installing During-1.0.pkg..."));
    const auto lastState = changes->waitFor(*last, InstallationState::installed);
    // First is named only on the file's first line, so its state stands for the whole read on the
    // understanding that this line is reached last.
    const auto wholeRead = changes->waitFor(*first, InstallationState::installed);
    const auto duringState = changes->waitFor(*during, InstallationState::installing);
    sampling = false;
    sampler.join();

    std::vector<double> latencies;
    std::mt19937 random(39);
    for (int append = 0; append < 200; ++append) {
        // Alternating makes each awaited state differ from the one before. The same state twice
        // would satisfy the wait at once with the old time.
        const bool installing = append % 2 == 0;
        // Pauses of 2 to 11 ms keep the appends from falling into step with a periodic check.
        std::this_thread::sleep_for(std::chrono::milliseconds(2 + random() % 10));
        const auto written = Clock::now();
        appendLine(appender, jamfLine(installing ? "Installing Latency-1.0.pkg..."
                                                 : "Successfully installed Latency-1.0.pkg."));
        const auto changed = changes->waitFor(
            *latency, installing ? InstallationState::installing : InstallationState::installed,
            std::chrono::seconds(5));
        // A timeout counts as 5000 ms instead of being dropped. One shows in the maximum, and
        // three reach the p99, which is the third largest value.
        latencies.push_back(changed ? millisecondsBetween(written, *changed) : 5000.0);
    }
    parser->stopMonitoring();
    ::close(appender);

    // The figures below dereference all three, so none may be empty past this point.
    if (!lastState || !wholeRead || !duringState) {
        std::printf("A state was never reached.\n");
        return 1;
    }
    const double toLast = millisecondsBetween(start, *lastState);
    const double toWhole = millisecondsBetween(start, *wholeRead);
    // Counted from just before the append, not from the start of monitoring.
    const double toDuring = millisecondsBetween(appended, *duringState);
    std::printf("\n| measure | figure | target | ratio to target |\n|---|---:|---:|---:|\n");
    std::printf("| `grep -c Installing` (%ld lines), best of 5 | %.1f ms | | |\n", markers, grep);
    std::printf("| first read: last line's state | %.1f ms | | |\n", toLast);
    // The last column is the share of the target used. With grep at 40 ms and a read of 60 ms it
    // prints 1.50 x grep and 0.75; anything up to 1 meets the target.
    std::printf("| first read: whole file | %.1f ms (%.2f x grep) | 2 x grep | %.2f |\n", toWhole,
                toWhole / grep, toWhole / grep / 2.0);
    std::printf("| peak resident memory above idle (%.1f MB) | %.1f MB | 64 MB | %.2f |\n", idle, peak - idle,
                (peak - idle) / 64.0);
    std::printf("| line appended during the first read | %.1f ms | 100 ms | %.2f |\n", toDuring,
                toDuring / 100.0);
    std::printf("| 200 appends: p50 | %.2f ms | | |\n", percentile(latencies, 0.5));
    std::printf("| 200 appends: p99 | %.2f ms | 20 ms | %.2f |\n", percentile(latencies, 0.99),
                percentile(latencies, 0.99) / 20.0);
    std::printf("| 200 appends: max | %.2f ms | | |\n", *std::ranges::max_element(latencies));
    std::filesystem::remove(path);
    return 0;
}
