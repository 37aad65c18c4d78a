/*
 * Checks the decoding of the hardware and power reports, JSON documents that hold an array of
 * records under a report key. The first record supplies the result, but the others have to decode
 * too, or the whole report fails. Failures come back as a value, not as an exception. Some cases
 * fix the description of the error; the others only require that decoding fails.
 */
#include "Application/Device/SystemReportRecords.h"

#include <gtest/gtest.h>

namespace vestril::app {
namespace {

// Holds both processor keys, so that the test can show cpu_type taking precedence over chip_type.
const char* const completeHardware = R"({"SPHardwareDataType": [{
    "machine_name": "ThinkPad X1 Carbon Gen 9", "machine_model": "20XW0055GE", "serial_number": "PF2ABCDE",
    "platform_UUID": "4C4C4544-0042", "cpu_type": "Intel(R) Core(TM) i7-1185G7", "cpu_vendor": "Intel",
    "chip_type": "ignored while cpu_type is there"}]})";

TEST(SystemReportRecordsTest, DecodesTheFirstHardwareRecord) {
    EXPECT_EQ(decodeHardwareReport(completeHardware).value(),
              (HardwareDataType{"ThinkPad X1 Carbon Gen 9", "20XW0055GE", "PF2ABCDE", "4C4C4544-0042",
                                "Intel(R) Core(TM) i7-1185G7", "Intel"}));

    // Without cpu_type the processor comes from chip_type, and without cpu_vendor the vendor stays
    // unset. Empty texts are accepted for the serial number and the UUID: a key has to be present,
    // not filled. The second record decodes but is not used.
    const auto chipOnly = decodeHardwareReport(R"({"SPHardwareDataType": [
        {"machine_name": "M", "machine_model": "M1,1", "serial_number": "", "platform_UUID": "", "chip_type": "Chip"},
        {"machine_name": "second", "machine_model": "M2,1", "serial_number": "", "platform_UUID": ""}]})");
    EXPECT_EQ(chipOnly.value(), (HardwareDataType{"M", "M1,1", "", "", "Chip", std::nullopt}));

    // A null cpu_type counts as absent. This leniency holds for the optional keys only: a null
    // serial number fails, as a case further down shows.
    const auto noProcessor = decodeHardwareReport(
        R"({"SPHardwareDataType": [{"machine_name": "M", "machine_model": "M1,1", "serial_number": "S",
            "platform_UUID": "U", "cpu_type": null}]})");
    EXPECT_EQ(noProcessor.value(), (HardwareDataType{"M", "M1,1", "S", "U", std::nullopt, std::nullopt}));
}

TEST(SystemReportRecordsTest, DecodesTheFirstPowerRecord) {
    // The first record is complete. The second has a text where a dictionary is expected, and that
    // alone makes the report fail.
    const auto battery = decodePowerReport(R"({"SPPowerDataType": [{"sppower_battery_charge_info": {
        "sppower_battery_fully_charged": "FALSE", "sppower_battery_is_charging": "TRUE",
        "sppower_battery_at_warn_level": "FALSE", "sppower_battery_at_critical_level": "FALSE",
        "sppower_battery_state_of_charge": 87}}, {"sppower_battery_charge_info": "not looked at"}]})");
    // Every record must decode, not only the first.
    EXPECT_FALSE(battery.has_value());

    // 87.0 has a fraction part of zero and is accepted as the whole number 87, whereas 8.5 is
    // refused below. The second record has no charge information and still decodes, since that key
    // is optional.
    EXPECT_EQ(decodePowerReport(R"({"SPPowerDataType": [{"sppower_battery_charge_info": {
        "sppower_battery_fully_charged": "FALSE", "sppower_battery_is_charging": "TRUE",
        "sppower_battery_at_warn_level": "FALSE", "sppower_battery_at_critical_level": "FALSE",
        "sppower_battery_state_of_charge": 87.0}}, {"_name": "ac"}]})")
                  .value(),
              (PowerDataType{SppowerBatteryChargeInfo{"FALSE", "TRUE", "FALSE", "FALSE", 87}}));
    EXPECT_EQ(decodePowerReport(R"({"SPPowerDataType": [{"_name": "no battery"}]})").value(),
              PowerDataType{});
    // An empty dictionary is not the same as a missing one: here the charge information exists
    // with nothing set in it, while the record before has none at all.
    EXPECT_EQ(decodePowerReport(R"({"SPPowerDataType": [{"sppower_battery_charge_info": {}}]})").value(),
              PowerDataType{SppowerBatteryChargeInfo{}});
}

TEST(SystemReportRecordsTest, ADocumentWithoutTheRecordOrOfAnotherShapeFails) {
    struct Case {
        const char* label;
        const char* document;
        // A null pointer means that the text is not compared, because it may depend on where the
        // decoding stopped.
        const char* description; // only where the description is fixed
    };
    // The fixed description belongs to documents that decode but hold no hardware record. Records
    // under other keys are decoded as hardware records as well: an empty SPPowerDataType array
    // passes that step and merely lacks the record, while one holding an empty dictionary fails
    // it.
    const std::vector<Case> hardwareCases{
        {"an empty array", R"({"SPHardwareDataType": []})", "Unable to decode as Json"},
        {"an empty dictionary", "{}", "Unable to decode as Json"},
        {"another report only", R"({"SPPowerDataType": []})", "Unable to decode as Json"},
        {"another report whose records are no hardware records", R"({"SPPowerDataType": [{}]})", nullptr},
        {"no platform_UUID",
         R"({"SPHardwareDataType": [{"machine_name": "M", "machine_model": "M1,1", "serial_number": "S"}]})",
         nullptr},
        {"no machine_name",
         R"({"SPHardwareDataType": [{"machine_model": "M1,1", "serial_number": "S", "platform_UUID": "U"}]})",
         nullptr},
        {"a number for a text",
         R"({"SPHardwareDataType": [{"machine_name": "M", "machine_model": 7, "serial_number": "S",
             "platform_UUID": "U"}]})",
         nullptr},
        {"a null serial number",
         R"({"SPHardwareDataType": [{"machine_name": "M", "machine_model": "M1,1", "serial_number": null,
             "platform_UUID": "U"}]})",
         nullptr},
        {"another array that is no array of records",
         R"({"SPHardwareDataType": [{"machine_name": "M", "machine_model": "M", "serial_number": "S",
             "platform_UUID": "U"}], "SPOther": [{}]})",
         nullptr},
        {"a record that is no dictionary", R"({"SPHardwareDataType": ["text"]})", nullptr},
        {"no dictionary", R"([{"SPHardwareDataType": []}])", nullptr},
        {"no JSON", "SPHardwareDataType", nullptr},
    };
    for (const auto& testCase : hardwareCases) {
        const auto result = decodeHardwareReport(testCase.document);
        // Has to stop the test on failure, as the next lines read the error, which exists only if
        // decoding failed.
        ASSERT_FALSE(result.has_value()) << testCase.label;
        ASSERT_NE(result.error().as<VestrilError::UnderlyingError>(), nullptr) << testCase.label;
        if (testCase.description) {
            EXPECT_EQ(result.error().description(), testCase.description) << testCase.label;
        }
    }

    // The largest number here is 2^64 - 1. It would still fit an unsigned 64-bit integer but
    // exceeds the signed maximum of 9223372036854775807, so it must be refused and not wrap to a
    // negative charge.
    const std::vector<Case> powerCases{
        {"an empty array", R"({"SPPowerDataType": []})", "Unable to decode as Json"},
        {"a flag that is no text",
         R"({"SPPowerDataType": [{"sppower_battery_charge_info": {"sppower_battery_is_charging": true}}]})",
         nullptr},
        {"a charge that is no whole number",
         R"({"SPPowerDataType": [{"sppower_battery_charge_info": {"sppower_battery_state_of_charge": 8.5}}]})",
         nullptr},
        {"a charge that is text",
         R"({"SPPowerDataType": [{"sppower_battery_charge_info": {"sppower_battery_state_of_charge": "87"}}]})",
         nullptr},
        {"a charge beyond 64 bits",
         R"({"SPPowerDataType": [{"sppower_battery_charge_info":
             {"sppower_battery_state_of_charge": 18446744073709551615}}]})",
         nullptr},
    };
    for (const auto& testCase : powerCases) {
        const auto result = decodePowerReport(testCase.document);
        ASSERT_FALSE(result.has_value()) << testCase.label;
        if (testCase.description) {
            EXPECT_EQ(result.error().description(), testCase.description) << testCase.label;
        }
    }
}

} // namespace
} // namespace vestril::app
