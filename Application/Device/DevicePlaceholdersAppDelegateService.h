#pragma once

#include "Application/Core/AppDelegateService.h"
#include "Application/Device/MachineAttributes.h"
#include "Foundation/Result.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vestril::platform {
class ComputerName;
class DispatchQueue;
class SystemReportProvider;
} // namespace vestril::platform

namespace vestril::app {

class ContentManager;

// Fills the device placeholders (model, marketing model, computer name, serial number, UUID,
// processor and its maker, battery charge and flags) from the hardware and power reports, at
// will-finish-launching. The reports are made and decoded on a background queue; the store is
// written on the main queue.
class DevicePlaceholdersAppDelegateService : public AppDelegateService {
public:
    enum class DataType { hardware, power };

    // What the service works with; shared with the work it has started, which may outlive it.
    struct Environment {
        ContentManager& contentVariables;
        std::shared_ptr<const platform::SystemReportProvider> reports;
        std::shared_ptr<const platform::ComputerName> computerName;
        MachineAttributesFiles machineAttributes;
        platform::DispatchQueue& workQueue;
        platform::DispatchQueue& mainQueue;
    };

    // The process's: the shared store, this machine's reports and names, the machine-attributes
    // files of the folder given (none by default), the global user-interactive queue and the main
    // queue.
    static std::shared_ptr<const Environment>
    defaultEnvironment(std::optional<std::filesystem::path> machineAttributesFolder = std::nullopt);

    explicit DevicePlaceholdersAppDelegateService(std::shared_ptr<const Environment> environment);

    // "SPHardwareDataType" or "SPPowerDataType".
    static std::string_view argument(DataType dataType);

    // Starts the power report, then the hardware report, and returns at once.
    void applicationWillFinishLaunching() const;
    void applicationWillFinishLaunching(const AppNotification&) override { applicationWillFinishLaunching(); }

    // Makes the report on the work queue, decodes it there and publishes it on the main queue.
    void executeSystemProfilerCommands(DataType dataType) const;

    // Looks the model identifier up in the machine-attributes file (on the calling thread) and
    // publishes its marketing name on the main queue.
    void retrieveMarketingModelName(const std::string& modelIdentifier) const;

private:
    std::shared_ptr<const Environment> m_environment;
};

} // namespace vestril::app
