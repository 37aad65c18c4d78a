#pragma once

#include "Application/Core/VestrilError.h"
#include "Foundation/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vestril::app {

// The record of the hardware report.
struct HardwareDataType {
    std::string modelName;       // "machine_name"
    std::string modelIdentifier; // "machine_model"
    std::string serialNumber;    // "serial_number"
    std::string uuid;            // "platform_UUID"
    // "cpu_type", else "chip_type".
    std::optional<std::string> processor;
    // "cpu_vendor": the processor's maker, where the report names it.
    std::optional<std::string> processorMaker;

    friend bool operator==(const HardwareDataType&, const HardwareDataType&) = default;
};

// The battery part of the power record; the flags stay the texts the report gives.
struct SppowerBatteryChargeInfo {
    std::optional<std::string> sppowerBatteryFullyCharged;    // "sppower_battery_fully_charged"
    std::optional<std::string> sppowerBatteryIsCharging;      // "sppower_battery_is_charging"
    std::optional<std::string> sppowerBatteryAtWarnLevel;     // "sppower_battery_at_warn_level"
    std::optional<std::string> sppowerBatteryAtCriticalLevel; // "sppower_battery_at_critical_level"
    std::optional<std::int64_t> sppowerBatteryStateOfCharge;  // "sppower_battery_state_of_charge"

    friend bool operator==(const SppowerBatteryChargeInfo&, const SppowerBatteryChargeInfo&) = default;
};

// The record of the power report.
struct PowerDataType {
    std::optional<SppowerBatteryChargeInfo> sppowerBatteryChargeInfo; // "sppower_battery_charge_info"

    friend bool operator==(const PowerDataType&, const PowerDataType&) = default;
};

// Decode a report document (JSON: a dictionary from text to arrays of records, every array a valid
// one) and give the first record under "SPHardwareDataType" or "SPPowerDataType". A required key
// that is missing or a value of the wrong type fails the whole document; a document without that
// record fails with "Unable to decode as Json".
Result<HardwareDataType, VestrilError> decodeHardwareReport(std::string_view document);
Result<PowerDataType, VestrilError> decodePowerReport(std::string_view document);

} // namespace vestril::app
