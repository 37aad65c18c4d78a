// Arbitrary bytes as lines of an installer's log, read by that installer's updater the way the log
// parser hands them over (newest line first, every matching state with its match). The first byte
// chooses the installer: the system installer, Jamf, AirWatch, managed installs or Intune.
#include "Application/Monitoring/AirWatchMonitorInstallationUpdater.h"
#include "Application/Monitoring/AppStoreMonitorInstallationUpdater.h"
#include "Application/Monitoring/ApplicationMonitor.h"
#include "Application/Monitoring/IntuneMonitorInstallationStateUpdater.h"
#include "Application/Monitoring/JamfMonitorInstallationStateUpdater.h"
#include "Application/Monitoring/ManagedMonitorInstallationStateUpdater.h"
#include "Application/Variables/ContentManager.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace vestril::app;
using Installer = vestril::config::MonitorAppInstaller;

// Stands in for the source argument that the updaters' systemMonitor() takes. Starting and
// stopping do nothing, because the target hands over the lines itself.
class NoSource : public SystemMonitor {
public:
    void startMonitoring() override {}
    void stopMonitoring() override {}
};

// Indexed by the input's first byte modulo the array's size: with five entries, byte 7 gives 7 % 5
// = 2, airWatch. Reordering or adding entries changes which installer a saved input reaches.
constexpr Installer installers[] = {Installer::system, Installer::jamf, Installer::airWatch,
                                    Installer::managed, Installer::intune};

// The monitors the log's lines may name: a plain name, one with a package or policy identifier,
// and one whose name is a prefix of another's.
ApplicationMonitors monitorsOf(Installer installer, ContentManager& store) {
    ApplicationMonitors monitors;
    const struct {
        const char* name;
        const char* identifier;
    } entries[] = {{"Tool", nullptr},
                   {"Safari", "com.apple.Safari"},
                   {"Tool Pro", "1c0ffee0-0000-4000-8000-0123456789ab"}};
    for (const auto& entry : entries) {
        vestril::config::MonitorAppItem item;
        item.name->setValue(entry.name);
        item.installer->setValue(installer);
        // Intune items carry the identifier as their policy ID, the other installers' items as
        // their package identifier. "Tool" has none, so both stay unset there.
        if (entry.identifier && installer == Installer::intune)
            item.policyID->setValue(std::string(entry.identifier));
        else if (entry.identifier)
            item.packageIdentifier->setValue(std::string(entry.identifier));
        monitors.push_back(std::make_shared<Monitors::Application>(item, store));
    }
    return monitors;
}

std::unique_ptr<ParserSubscriber> updaterOf(Installer installer, const ApplicationMonitors& monitors) {
    switch (installer) {
    case Installer::system:
        return std::make_unique<AppStoreMonitorInstallationUpdater>(monitors);
    case Installer::jamf:
        return std::make_unique<JamfMonitorInstallationStateUpdater>(monitors);
    case Installer::airWatch:
        return std::make_unique<AirWatchMonitorInstallationUpdater>(monitors);
    case Installer::managed:
        return std::make_unique<ManagedMonitorInstallationStateUpdater>(monitors);
    case Installer::intune:
        return std::make_unique<IntuneMonitorInstallationStateUpdater>(monitors);
    }
    // Reached only by a value outside the five cases. The target passes only entries of
    // installers, so it uses the result without a null check; a new entry there needs a case here.
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte is read below, so an empty input has to stop here. A single byte passes and
    // gives an empty text with no lines.
    if (size == 0)
        return 0;
    const Installer installer = installers[data[0] % std::size(installers)];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < text.size();) {
        // A last line without a newline makes find() return npos, which min() turns into the
        // text's end. Without that, end + 1 would wrap to 0 and the loop would start over for
        // ever. For "ab\n\ncd" the lines are "ab" and "cd": the empty one has end equal to start
        // and is dropped.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }

    // Declared before the monitors and the updater built on it, so it is destroyed after them.
    ContentManager store;
    const ApplicationMonitors monitors = monitorsOf(installer, store);
    const auto updater = updaterOf(installer, monitors);
    NoSource source;
    // Called once, before the first line, so that all lines of one input count as a single batch.
    updater->willParseNewLines();
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        // No break after a match: one line may match the patterns of several states, and the
        // updater is told of each. A state for which it has no pattern is skipped.
        for (const InstallationState state : allInstallationStates) {
            const auto regex = updater->regex(state);
            if (!regex)
                continue;
            if (const auto match = firstMatchText(*regex, *line))
                updater->systemMonitor(source, state, *match);
        }
    }
    return 0;
}
