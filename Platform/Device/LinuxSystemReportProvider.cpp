/*
 * Builds a JSON report about the hardware or the battery from small text files whose places are
 * given by m_sources. report() chooses the kind and turns exceptions into a failure with a
 * message. A file that cannot be read does not fail the report: its values become empty strings or
 * their keys are left out. Nothing is cached, so each report reads the files again.
 */
#include "Platform/Device/LinuxSystemReportProvider.h"

#include "Foundation/BoundedFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace vestril::platform {

namespace {

// Kernel attribute files are small; the processor list grows with the number of cores.
constexpr std::size_t attributeSizeLimit = 64 * 1024;
constexpr std::size_t cpuInfoSizeLimit = 8 * 1024 * 1024;

// Returns a view into the argument, so the text behind it must outlive the result. "85\n" gives
// "85", and text of blanks alone gives an empty view.
std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

std::optional<std::string> readFile(const std::filesystem::path& path, std::size_t limit) {
    auto file = BoundedFile::open(path);
    if (!file) {
        return std::nullopt;
    }
    auto bytes = file->readAll(limit);
    if (!bytes) {
        return std::nullopt;
    }
    return std::move(*bytes);
}

// One value of a kernel attribute file, without its line end.
std::optional<std::string> readAttribute(const std::filesystem::path& path) {
    const auto contents = readFile(path, attributeSizeLimit);
    if (!contents) {
        return std::nullopt;
    }
    return std::string(trimmed(*contents));
}

// With the strict default, dump would throw on the first invalid byte and the whole report would
// be lost; here such bytes become the replacement character.
std::string text(const nlohmann::json& document) {
    // Firmware texts are not always UTF-8; the document is.
    return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The first processor's entries of /proc/cpuinfo ("name<tab>: value"), first occurrence of a name.
std::map<std::string, std::string, std::less<>> firstProcessorEntries(std::string_view cpuInfo) {
    std::map<std::string, std::string, std::less<>> entries;
    std::size_t start = 0;
    while (start < cpuInfo.size()) {
        auto end = cpuInfo.find('\n', start);
        if (end == std::string_view::npos) {
            end = cpuInfo.size();
        }
        const std::string_view line = cpuInfo.substr(start, end - start);
        // For a last line without a line end this goes one past the size, which ends the loop.
        start = end + 1;
        const auto colon = line.find(':');
        // The blank lines between processors have no colon and are skipped, so the loop runs
        // through the whole text.
        if (colon == std::string_view::npos) {
            continue;
        }
        // try_emplace leaves an existing name alone, so later processors cannot overwrite the
        // first; a name that only a later one has is still added. Only the first colon splits the
        // line, so a value may contain more of them.
        entries.try_emplace(std::string(trimmed(line.substr(0, colon))),
                            std::string(trimmed(line.substr(colon + 1))));
    }
    return entries;
}

std::optional<std::string> entry(const std::map<std::string, std::string, std::less<>>& entries,
                                 std::string_view name) {
    const auto found = entries.find(name);
    // An empty value counts as missing, which lets callers move on to their next choice.
    if (found == entries.end() || found->second.empty()) {
        return std::nullopt;
    }
    return found->second;
}

// The maker, from the x86 vendor text or the ARM implementer code.
std::optional<std::string> processorMaker(const std::map<std::string, std::string, std::less<>>& entries) {
    if (const auto vendor = entry(entries, "vendor_id")) {
        static const std::map<std::string, std::string, std::less<>> vendors{{"GenuineIntel", "Intel"},
                                                                             {"AuthenticAMD", "AMD"},
                                                                             {"HygonGenuine", "Hygon"},
                                                                             {"CentaurHauls", "Centaur"},
                                                                             {"Shanghai", "Zhaoxin"}};
        const auto found = vendors.find(*vendor);
        // An unlisted vendor text is readable by itself and is passed on unchanged, whereas an
        // unlisted implementer code below gives no maker.
        return found == vendors.end() ? *vendor : found->second;
    }
    if (const auto implementer = entry(entries, "CPU implementer")) {
        static const std::map<std::string, std::string, std::less<>> implementers{
            {"0x41", "ARM"},       {"0x42", "Broadcom"}, {"0x43", "Cavium"}, {"0x46", "Fujitsu"},
            {"0x48", "HiSilicon"}, {"0x4e", "NVIDIA"},   {"0x50", "APM"},    {"0x51", "Qualcomm"},
            {"0x53", "Samsung"},   {"0x61", "Apple"},    {"0x69", "Intel"},  {"0xc0", "Ampere"}};
        const auto found = implementers.find(*implementer);
        if (found != implementers.end()) {
            return found->second;
        }
    }
    return std::nullopt;
}

// The processor's name as the kernel gives it on x86, 32-bit ARM, MIPS and POWER.
std::optional<std::string> processorName(const std::map<std::string, std::string, std::less<>>& entries) {
    // The order is the preference: the first name with a value that is not empty wins.
    for (const std::string_view name : {"model name", "Processor", "cpu model", "cpu"}) {
        if (auto value = entry(entries, name)) {
            return value;
        }
    }
    return std::nullopt;
}

std::string flag(bool value) {
    return value ? "TRUE" : "FALSE";
}

// Accepts plain digits only, so a sign, a decimal point or an inner blank gives none. "87" is
// built as 8, then 8 * 10 + 7.
std::optional<std::int64_t> integer(const std::optional<std::string>& text) {
    // 18 digits stay below the 64-bit limit of about 9.22e18, so the sum below cannot overflow.
    if (!text || text->empty() || text->size() > 18) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char digit : *text) {
        if (digit < '0' || digit > '9') {
            return std::nullopt;
        }
        value = value * 10 + (digit - '0');
    }
    return value;
}

// The machine's own battery: a supply of type "Battery" that is present and is no peripheral's.
std::optional<std::filesystem::path> systemBattery(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> supplies;
    std::error_code error;
    // The error code forms keep a missing or unreadable folder from throwing. The loop then ends,
    // and whatever was collected up to that point is used.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        supplies.push_back(it->path());
    }
    // A directory is listed in no fixed order; sorting makes the choice repeatable, for example
    // BAT0 before BAT1.
    std::sort(supplies.begin(), supplies.end());
    for (const auto& supply : supplies) {
        // A missing file compares unequal to any text. A supply without "type" is therefore passed
        // over, while one without "scope" or "present" still counts as the machine's own and
        // present.
        if (readAttribute(supply / "type") == "Battery" && readAttribute(supply / "scope") != "Device" &&
            readAttribute(supply / "present") != "0") {
            return supply;
        }
    }
    return std::nullopt;
}

// Keeps unknown apart from false: without a status or level file the values are empty strings, not
// "FALSE". The charge is left out when it is not a plain number.
nlohmann::json chargeInfo(const std::filesystem::path& battery) {
    nlohmann::json info = nlohmann::json::object();
    if (const auto charge = integer(readAttribute(battery / "capacity"))) {
        info["sppower_battery_state_of_charge"] = *charge;
    }
    const auto status = readAttribute(battery / "status");
    // "Charging" gives TRUE and FALSE for these two keys, "Full" gives FALSE and TRUE, and
    // "Discharging" gives FALSE for both.
    info["sppower_battery_is_charging"] = status ? flag(*status == "Charging") : "";
    info["sppower_battery_fully_charged"] = status ? flag(*status == "Full") : "";
    const auto level = readAttribute(battery / "capacity_level");
    // The critical level is also a warning: "Critical" sets both keys, "Low" only this one.
    info["sppower_battery_at_warn_level"] = level ? flag(*level == "Low" || *level == "Critical") : "";
    info["sppower_battery_at_critical_level"] = level ? flag(*level == "Critical") : "";
    return info;
}

} // namespace

LinuxSystemReportProvider::LinuxSystemReportProvider(SystemReportSources sources)
    : m_sources(std::move(sources)) {}

Result<std::string, std::string> LinuxSystemReportProvider::report(SystemReportType type) const {
    try {
        // Every type other than hardware gets the power report, so a new type needs a branch of
        // its own here.
        return type == SystemReportType::hardware ? hardwareReport() : powerReport();
    } catch (const std::exception& error) {
        return failure(std::string("The system report could not be made: ") + error.what());
    }
}

std::string LinuxSystemReportProvider::hardwareReport() const {
    // An attribute that cannot be read becomes an empty string, so the four keys of the record are
    // there in any case.
    const auto dmi = [this](std::string_view name) {
        return readAttribute(m_sources.dmiFolder / name).value_or("");
    };
    const std::string product = dmi("product_name");
    const std::string family = dmi("product_family");
    // The family is preferred as the machine's name, and the product name fills in when it is
    // empty.
    nlohmann::json record = {{"machine_name", family.empty() ? product : family},
                             {"machine_model", product},
                             {"serial_number", dmi("product_serial")},
                             {"platform_UUID", dmi("product_uuid")}};
    if (const auto cpuInfo = readFile(m_sources.cpuInfoFile, cpuInfoSizeLimit)) {
        const auto entries = firstProcessorEntries(*cpuInfo);
        const auto maker = processorMaker(entries);
        // A processor list that names no model (arm64) is described by its maker.
        auto name = processorName(entries);
        if (!name) {
            // With only "CPU implementer" 0x41 in the list, for example, both the type and the
            // vendor are reported as "ARM".
            name = maker;
        }
        if (name) {
            record["cpu_type"] = *name;
        }
        if (maker) {
            record["cpu_vendor"] = *maker;
        }
    }
    return text({{"SPHardwareDataType", nlohmann::json::array({record})}});
}

// Without a battery the array still holds one record, an empty object, so readers tell the two
// cases apart by the missing charge info.
std::string LinuxSystemReportProvider::powerReport() const {
    nlohmann::json record = nlohmann::json::object();
    if (const auto battery = systemBattery(m_sources.powerSupplyFolder)) {
        record["sppower_battery_charge_info"] = chargeInfo(*battery);
    }
    return text({{"SPPowerDataType", nlohmann::json::array({record})}});
}

} // namespace vestril::platform
