/*
 * Runs LinuxSystemReportProvider on small made-up file trees and compares the JSON it returns.
 * SystemReportFixture writes the DMI, processor and power supply files, points the provider's
 * sources at them, and parses the resulting document. A source that a test does not write simply
 * does not exist, which is how missing data is covered. Most expectations compare parsed JSON, so
 * key order and spacing do not matter.
 */
#include "Platform/Device/LinuxSystemReportProvider.h"
#include "Platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>

namespace vestril::platform {
namespace {

using nlohmann::json;
using Files = std::map<std::string, std::string>;

// A fixture tree under a temporary folder: DMI folder, processor list and power supplies.
class SystemReportFixture {
public:
    // Only sets the paths. Folders and files appear once write() is called, so a fresh fixture
    // stands for a machine that offers nothing.
    SystemReportFixture() {
        m_sources.dmiFolder = m_folder.path() / "dmi";
        m_sources.cpuInfoFile = m_folder.path() / "cpuinfo";
        m_sources.powerSupplyFolder = m_folder.path() / "power_supply";
    }

    void write(const std::filesystem::path& path, const std::string& contents) const {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << contents;
    }
    // Each value is written with a closing line break, as sysfs does. The expected reports have
    // none, so the provider must strip it.
    void dmi(const Files& files) const {
        for (const auto& [name, value] : files)
            write(m_sources.dmiFolder / name, value + "\n");
    }
    void cpuInfo(const std::string& contents) const { write(m_sources.cpuInfoFile, contents); }
    // Lays out one folder per supply with one file per attribute, for example
    // power_supply/BAT0/capacity holding "87".
    void supply(const std::string& name, const Files& files) const {
        for (const auto& [attribute, value] : files)
            write(m_sources.powerSupplyFolder / name / attribute, value + "\n");
    }

    json report(SystemReportType type) const {
        const auto document = LinuxSystemReportProvider(m_sources).report(type);
        EXPECT_TRUE(document.has_value());
        // EXPECT_TRUE does not end the test, so a missing document becomes a null JSON value here
        // instead of an empty optional being read. Parsing also throws on text that is not valid
        // UTF-8.
        return document ? json::parse(*document) : json();
    }

private:
    test::TemporaryFolder m_folder;
    SystemReportSources m_sources;
};

// The second processor has a different model name, so a reader that lets later entries overwrite
// the first gives "Another processor" and fails.
const std::string intelCpuInfo = "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\n"
                                 "model name\t: Intel(R) Core(TM) i7-1185G7 @ 3.00GHz\n\n"
                                 "processor\t: 1\nvendor_id\t: GenuineIntel\n"
                                 "model name\t: Another processor\n";

TEST(LinuxSystemReportProviderTest, HardwareReportCarriesEveryKeyOfTheRecord) {
    SystemReportFixture fixture;
    // The product family becomes machine_name and the product name machine_model; swapping the two
    // would be noticed because the values differ.
    fixture.dmi({{"product_name", "20XW0055GE"},
                 {"product_family", "ThinkPad X1 Carbon Gen 9"},
                 {"product_serial", "PF2ABCDE"},
                 {"product_uuid", "4c4c4544-0042-3510-8050-b4c04f4e3332"}});
    fixture.cpuInfo(intelCpuInfo);

    EXPECT_EQ(fixture.report(SystemReportType::hardware), json::parse(R"({"SPHardwareDataType": [{
                  "machine_name": "ThinkPad X1 Carbon Gen 9", "machine_model": "20XW0055GE",
                  "serial_number": "PF2ABCDE", "platform_UUID": "4c4c4544-0042-3510-8050-b4c04f4e3332",
                  "cpu_type": "Intel(R) Core(TM) i7-1185G7 @ 3.00GHz", "cpu_vendor": "Intel"}]})"));
}

TEST(LinuxSystemReportProviderTest, UnreadableFieldsAreEmptyTextsAndAnUnknownProcessorIsLeftOut) {
    // As for a user who may not read the serial number and UUID, on a machine without a family.
    SystemReportFixture fixture;
    // The empty family is written as a lone line break, and the product name then serves for both
    // name and model. The serial and UUID files are absent and give empty strings, while the
    // absent processor list leaves out its keys altogether.
    fixture.dmi({{"product_name", "Standard PC (Q35 + ICH9, 2009)"}, {"product_family", ""}});

    EXPECT_EQ(fixture.report(SystemReportType::hardware), json::parse(R"json({"SPHardwareDataType": [{
                  "machine_name": "Standard PC (Q35 + ICH9, 2009)",
                  "machine_model": "Standard PC (Q35 + ICH9, 2009)",
                  "serial_number": "", "platform_UUID": ""
}]
})json"));
}

// Covers the fields the processor's name and maker can come from. A model name wins over the
// vendor or implementer: the 32-bit ARM entry keeps its "ARMv7 ..." name, and 0x41 supplies only
// the maker "ARM". With no model name, the vendor or implementer fills both keys.
TEST(LinuxSystemReportProviderTest, ProcessorNameAndMakerFromTheProcessorList) {
    struct Case {
        const char* label;
        std::string cpuInfo;
        json processor;
        json maker;
    };
    // Field names are case-sensitive: "Processor" holds a name on old ARM kernels, while
    // "processor" holds an index, so the arm64 entry must give "ARM" and not "0". A nullptr means
    // that the key is expected to be missing.
    const std::vector<Case> cases{
        {"Intel, first processor only", intelCpuInfo, "Intel(R) Core(TM) i7-1185G7 @ 3.00GHz", "Intel"},
        {"AMD", "vendor_id\t: AuthenticAMD\nmodel name\t: AMD Ryzen 7 5800X 8-Core Processor\n",
         "AMD Ryzen 7 5800X 8-Core Processor", "AMD"},
        {"a vendor without a short name", "vendor_id\t: IBM/S390\n", "IBM/S390", "IBM/S390"},
        {"arm64 names only its implementer", "processor\t: 0\nBogoMIPS\t: 48.00\nCPU implementer\t: 0x41\n",
         "ARM", "ARM"},
        {"arm64 on an Apple processor", "CPU implementer\t: 0x61\nCPU part\t: 0x022\n", "Apple", "Apple"},
        {"32-bit ARM", "model name\t: ARMv7 Processor rev 4 (v7l)\nCPU implementer\t: 0x41\n",
         "ARMv7 Processor rev 4 (v7l)", "ARM"},
        {"old ARM kernels", "Processor\t: ARMv6-compatible processor rev 7 (v6l)\n",
         "ARMv6-compatible processor rev 7 (v6l)", nullptr},
        {"POWER", "processor\t: 0\ncpu\t\t: POWER9 (architected), altivec supported\n",
         "POWER9 (architected), altivec supported", nullptr},
        {"an unknown implementer", "CPU implementer\t: 0x99\n", nullptr, nullptr},
        {"an empty list", "", nullptr, nullptr},
    };
    for (const auto& testCase : cases) {
        SystemReportFixture fixture;
        fixture.cpuInfo(testCase.cpuInfo);
        const json record = fixture.report(SystemReportType::hardware)["SPHardwareDataType"][0];
        // value() returns the null default for a missing key, which is what the nullptr entries
        // compare equal to.
        EXPECT_EQ(record.value("cpu_type", json()), testCase.processor) << testCase.label;
        EXPECT_EQ(record.value("cpu_vendor", json()), testCase.maker) << testCase.label;
    }
}

TEST(LinuxSystemReportProviderTest, FirmwareTextsThatAreNoUtf8StillGiveAUtf8Document) {
    SystemReportFixture fixture;
    // A lone E9 byte followed by a space is not valid UTF-8. It is expected back as the
    // replacement character U+FFFD, bytes EF BF BD, with the text around it kept.
    fixture.dmi({{"product_name", "Caf\xE9 PC"}});
    EXPECT_EQ(fixture.report(SystemReportType::hardware)["SPHardwareDataType"][0]["machine_model"],
              "Caf\xEF\xBF\xBD PC");
}

TEST(LinuxSystemReportProviderTest, PowerReportDescribesTheMachinesOwnBattery) {
    const Files mains{{"type", "Mains"}, {"online", "1"}};
    // The scope "Device" marks a battery that powers a peripheral. Its 40 percent must not be
    // reported as the machine's own charge.
    const Files mouse{
        {"type", "Battery"}, {"scope", "Device"}, {"capacity", "40"}, {"status", "Discharging"}};
    struct Case {
        const char* label;
        std::map<std::string, Files> supplies;
        json record;
    };
    // With two batteries the report follows BAT0: 4 percent, not 9 and not a mix. A critical level
    // sets the warning flag too. An unreadable capacity drops the charge key, while flags that
    // cannot be told become empty strings. A slot with present set to 0 counts as no battery, even
    // though its type says Battery.
    const std::vector<Case> cases{
        {"charging",
         {{"AC", mains},
          {"BAT0",
           {{"type", "Battery"}, {"capacity", "87"}, {"status", "Charging"}, {"capacity_level", "Normal"}}}},
         {{"sppower_battery_charge_info",
           {{"sppower_battery_state_of_charge", 87},
            {"sppower_battery_is_charging", "TRUE"},
            {"sppower_battery_fully_charged", "FALSE"},
            {"sppower_battery_at_warn_level", "FALSE"},
            {"sppower_battery_at_critical_level", "FALSE"}}}}},
        {"full",
         {{"BAT1",
           {{"type", "Battery"}, {"capacity", "100"}, {"status", "Full"}, {"capacity_level", "Full"}}}},
         {{"sppower_battery_charge_info",
           {{"sppower_battery_state_of_charge", 100},
            {"sppower_battery_is_charging", "FALSE"},
            {"sppower_battery_fully_charged", "TRUE"},
            {"sppower_battery_at_warn_level", "FALSE"},
            {"sppower_battery_at_critical_level", "FALSE"}}}}},
        {"low, then critical",
         {{"BAT0",
           {{"type", "Battery"},
            {"capacity", "4"},
            {"status", "Discharging"},
            {"capacity_level", "Critical"}}},
          {"BAT1",
           {{"type", "Battery"}, {"capacity", "9"}, {"status", "Discharging"}, {"capacity_level", "Low"}}}},
         {{"sppower_battery_charge_info",
           {{"sppower_battery_state_of_charge", 4},
            {"sppower_battery_is_charging", "FALSE"},
            {"sppower_battery_fully_charged", "FALSE"},
            {"sppower_battery_at_warn_level", "TRUE"},
            {"sppower_battery_at_critical_level", "TRUE"}}}}},
        {"a battery that tells little",
         {{"BAT0", {{"type", "Battery"}, {"capacity", "unknown"}}}},
         {{"sppower_battery_charge_info",
           {{"sppower_battery_is_charging", ""},
            {"sppower_battery_fully_charged", ""},
            {"sppower_battery_at_warn_level", ""},
            {"sppower_battery_at_critical_level", ""}}}}},
        {"mains and a mouse's battery only", {{"AC", mains}, {"hidpp_battery_0", mouse}}, json::object()},
        {"an empty battery slot",
         {{"BAT0", {{"type", "Battery"}, {"present", "0"}, {"capacity", "0"}}}},
         json::object()},
        {"no power supplies at all", {}, json::object()},
    };
    for (const auto& testCase : cases) {
        SystemReportFixture fixture;
        // Without supplies this loop writes nothing, so the power supply folder itself is missing
        // in the last case.
        for (const auto& [name, files] : testCase.supplies)
            fixture.supply(name, files);
        // The list has one record in every case, an empty object when there is no battery.
        // json::array keeps it a list, where a plain brace list of one element could be taken for
        // the element itself.
        EXPECT_EQ(fixture.report(SystemReportType::power),
                  (json{{"SPPowerDataType", json::array({testCase.record})}}))
            << testCase.label;
    }
}

} // namespace
} // namespace vestril::platform
