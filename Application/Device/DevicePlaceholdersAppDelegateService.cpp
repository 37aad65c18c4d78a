/*
 * Fills the device placeholders from two system reports and a table of marketing model names. At
 * launch one job for each report goes to the work queue: it obtains the JSON text, checks and
 * decodes it, and hands the record to the main queue, where the content variables are updated.
 * Only the hardware job goes on to look up the marketing name, using the model identifier from its
 * record. The jobs share one constant Environment through a shared pointer. A failed step is
 * logged and ends its job, and placeholders not yet published are left as they were.
 */
#include "Application/Device/DevicePlaceholdersAppDelegateService.h"

#include "Application/Device/SystemReportRecords.h"
#include "Application/Logging/Log.h"
#include "Application/Logging/Logger.h"
#include "Application/Variables/ContentManager.h"
#include "Foundation/Utf8.h"
#include "Platform/Device/HostnamedComputerName.h"
#include "Platform/Device/LinuxSystemReportProvider.h"
#include "Platform/Device/PreferredLanguages.h"
#include "Platform/Dispatch/GlobalQueue.h"
#include "Platform/Dispatch/MainQueue.h"

namespace vestril::app {

namespace {

using Placeholder = config::GeneralSectionPlaceholders;
using Environment = DevicePlaceholdersAppDelegateService::Environment;
using DataType = DevicePlaceholdersAppDelegateService::DataType;

// The reports here are always made in their JSON shape.
constexpr std::string_view formatFlag = "-json";

// Serves the log only; the report itself comes from the environment's report provider. For power
// the text is "system_profiler SPPowerDataType -json".
std::string commandLine(DataType dataType) {
    return "system_profiler " + std::string(DevicePlaceholdersAppDelegateService::argument(dataType)) + " " +
           std::string(formatFlag);
}

void publishHardware(const Environment& environment, const HardwareDataType& record,
                     const std::optional<std::string>& computerName) {
    ContentManager& store = environment.contentVariables;
    store.update(Placeholder::DEVICE_MODEL_NAME, record.modelName);
    store.update(Placeholder::DEVICE_SERIAL_NUMBER, record.serialNumber);
    store.update(Placeholder::DEVICE_UUID, record.uuid);
    // A processor text that contains "Intel" anywhere gives the type "Intel", whatever maker the
    // record holds. Without a processor neither of the two placeholders is updated, and a warning
    // is logged instead.
    if (record.processor) {
        store.update(Placeholder::DEVICE_PROCESSOR, *record.processor);
        // The maker the report names; a report that names none gives the empty text.
        store.update(Placeholder::PROCESSOR_TYPE, record.processor->find("Intel") != std::string::npos
                                                      ? std::string("Intel")
                                                      : record.processorMaker.value_or(""));
    } else {
        Logger::warning(LogSubject::variables,
                        "Unable to find the value for the '" +
                            std::string(config::rawText(Placeholder::DEVICE_PROCESSOR)) + "' placeholder.");
    }
    // An unknown computer name is published as empty text, which replaces an earlier value.
    store.update(Placeholder::DEVICE_NAME, computerName.value_or(""));
    Logger::info(LogSubject::variables, "Successfully updated Device placeholders");
}

void publishPower(const Environment& environment, const PowerDataType& record) {
    ContentManager& store = environment.contentVariables;
    const auto& info = record.sppowerBatteryChargeInfo;
    // Takes a pointer to one of the optional text members, so a report without charge information
    // and one without that single field both give the empty text.
    const auto text = [&info](const std::optional<std::string> SppowerBatteryChargeInfo::*field) {
        return info ? ((*info).*field).value_or("") : std::string();
    };
    // A missing charge is published as "0", not as the empty text the fields below fall back to.
    store.update(Placeholder::DEVICE_BATTERY_STATUS, info && info->sppowerBatteryStateOfCharge
                                                         ? std::to_string(*info->sppowerBatteryStateOfCharge)
                                                         : std::string("0"));
    store.update(Placeholder::DEVICE_BATTERY_IS_CHARGING,
                 text(&SppowerBatteryChargeInfo::sppowerBatteryIsCharging));
    store.update(Placeholder::DEVICE_BATTERY_IS_FULLY_CHARGED,
                 text(&SppowerBatteryChargeInfo::sppowerBatteryFullyCharged));
    // The warning level, as on current systems; the critical-level flag is not read.
    store.update(Placeholder::DEVICE_BATTERY_IS_CRITICAL,
                 text(&SppowerBatteryChargeInfo::sppowerBatteryAtWarnLevel));
}

// Decodes the report and queues its publication; the hardware report gives its model identifier.
Result<std::optional<std::string>, VestrilError>
decodeAndPublish(const std::shared_ptr<const Environment>& environment, DataType dataType,
                 const std::string& document) {
    // There are three outcomes: a failure when decoding fails, success with none, as for a power
    // report, and success with a model identifier. The caller must test the result first and then
    // the optional inside it.
    if (dataType == DataType::power) {
        auto record = decodePowerReport(document);
        if (!record) {
            return failure(record.error());
        }
        // The closure owns a copy of the record and a share of the environment, since this
        // function may have returned by the time it runs.
        environment->mainQueue.async([environment, record = *record] { publishPower(*environment, record); });
        return std::nullopt;
    }
    auto record = decodeHardwareReport(document);
    if (!record) {
        return failure(record.error());
    }
    // Asked here, off the main thread: the name may come over the system bus.
    auto computerName = environment->computerName ? environment->computerName->computerName() : std::nullopt;
    environment->mainQueue.async([environment, record = *record, computerName = std::move(computerName)] {
        publishHardware(*environment, record, computerName);
    });
    // Still readable because the closure above copied the record and did not move it.
    return record->modelIdentifier;
}

} // namespace

std::shared_ptr<const Environment> DevicePlaceholdersAppDelegateService::defaultEnvironment(
    std::optional<std::filesystem::path> machineAttributesFolder) {
    return std::make_shared<const Environment>(
        Environment{ContentManager::shared(), std::make_shared<platform::LinuxSystemReportProvider>(),
                    std::make_shared<platform::HostnamedComputerName>(),
                    MachineAttributesFiles(std::move(machineAttributesFolder), platform::preferredLanguages),
                    platform::GlobalQueue::shared(platform::QualityOfService::userInteractive),
                    platform::MainQueue::shared()});
}

DevicePlaceholdersAppDelegateService::DevicePlaceholdersAppDelegateService(
    std::shared_ptr<const Environment> environment)
    : m_environment(std::move(environment)) {}

std::string_view DevicePlaceholdersAppDelegateService::argument(DataType dataType) {
    // Any value but hardware maps to power. executeSystemProfilerCommands and decodeAndPublish
    // make the same two-way choice, so a third DataType would need a branch in all three.
    return dataType == DataType::hardware ? "SPHardwareDataType" : "SPPowerDataType";
}

// Only queues the two jobs; a failure in either shows in the log and not to the caller.
void DevicePlaceholdersAppDelegateService::applicationWillFinishLaunching() const {
    executeSystemProfilerCommands(DataType::power);
    executeSystemProfilerCommands(DataType::hardware);
}

void DevicePlaceholdersAppDelegateService::executeSystemProfilerCommands(DataType dataType) const {
    // The work holds the service, so it finishes even when the delegate lets go of it.
    m_environment->workQueue.async([service = *this, dataType] {
        const auto& environment = service.m_environment;
        const auto document =
            environment->reports->report(dataType == DataType::hardware ? platform::SystemReportType::hardware
                                                                        : platform::SystemReportType::power);
        if (!document) {
            log().warning("Couldn't execute the `system_profiler` command to retrieve device attributes. " +
                          document.error());
            return;
        }
        // Checked before decoding, so badly encoded output gets its own warning and does not reach
        // the report decoders.
        if (!isValidUtf8(*document)) {
            log().warning("Unable to make readable data from the `system_profiler` command output.");
            return;
        }
        const auto modelIdentifier = decodeAndPublish(environment, dataType, *document);
        if (!modelIdentifier) {
            log().warning("Could not read information from command output: `" + commandLine(dataType) + "`");
            return;
        }
        // Decoding has succeeded here; this second test asks whether an identifier came with it.
        // Power reports end here.
        if (*modelIdentifier) {
            service.retrieveMarketingModelName(**modelIdentifier);
        }
    });
}

// Called from the hardware job, so the table is read on the work queue and not on the main one.
// Each failed step logs a warning and leaves the marketing name placeholder untouched.
void DevicePlaceholdersAppDelegateService::retrieveMarketingModelName(
    const std::string& modelIdentifier) const {
    const auto path = m_environment->machineAttributes.localizedSIMachineAttributesFilePath();
    if (!path) {
        log().warning(
            "Couldn't retrieve the SIMachineAttributes.plist file to retrieve the marketing model name");
        return;
    }
    const auto attributes = readMachineAttributesFile(*path);
    if (!attributes) {
        const auto& error = attributes.error();
        // Each step returns, and the lookup below relies on it: attributes holds an error here and
        // must not be dereferenced. A step added later needs its own return too.
        switch (error.step) {
        case MachineAttributesReadError::Step::reading:
            log().warning(error.description + " while retrieving the marketing model: " + error.description);
            return;
        case MachineAttributesReadError::Step::converting:
            log().warning(
                "Error while converting the SIMachineAttributes.plist to a data struct to retrieve the "
                "marketing model name");
            return;
        case MachineAttributesReadError::Step::decoding:
            log().warning("Error while decoding SIMachineAttributes: " + error.description);
            return;
        }
    }
    const auto entry = attributes->find(modelIdentifier);
    if (entry == attributes->end()) {
        log().warning("Couldn't find the model identifier " + modelIdentifier +
                      " in the localised SIMachineAttributes");
        return;
    }
    // The name is copied into the closure because the table it comes from is local to this call.
    // The closure holds the environment and not this, so it does not depend on the service object
    // staying alive.
    m_environment->mainQueue.async(
        [environment = m_environment, name = entry->second.localizable.marketingModelName] {
            environment->contentVariables.update(Placeholder::DEVICE_MARKETING_MODEL_NAME, name);
        });
}

} // namespace vestril::app
