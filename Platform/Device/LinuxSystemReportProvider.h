#pragma once

#include "Platform/Device/SystemReportProvider.h"

#include <filesystem>

namespace vestril::platform {

// Where the machine describes itself; tests point these at fixture trees.
struct SystemReportSources {
    std::filesystem::path dmiFolder = "/sys/class/dmi/id";
    std::filesystem::path cpuInfoFile = "/proc/cpuinfo";
    std::filesystem::path powerSupplyFolder = "/sys/class/power_supply";
};

// Builds the reports in-process from the firmware's DMI table, the kernel's processor list and its
// power supplies.
//
// Hardware record: "machine_name" (the product family, else the product name), "machine_model"
// (the product name), "serial_number", "platform_UUID", "cpu_type" (the processor's name, left out
// when the processor list names none) and "cpu_vendor" (the processor's maker, left out when
// unknown). A DMI field that cannot be read (serial number and UUID are root's only) is the empty
// text, so the record still carries every key.
//
// Power record: "sppower_battery_charge_info" only when the machine has a battery of its own (not a
// peripheral's), with the charge in percent and the flags as "TRUE" or "FALSE".
class LinuxSystemReportProvider : public SystemReportProvider {
public:
    explicit LinuxSystemReportProvider(SystemReportSources sources = {});

    Result<std::string, std::string> report(SystemReportType type) const override;

private:
    std::string hardwareReport() const;
    std::string powerReport() const;

    SystemReportSources m_sources;
};

} // namespace vestril::platform
