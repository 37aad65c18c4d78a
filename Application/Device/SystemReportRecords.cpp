/*
 * Turns the JSON text of a hardware or power report into the first record under the report's own
 * key. The two public functions differ only in the key and the record decoder they give to
 * decodeReport, which parses the text, walks through the arrays and keeps that one record. The
 * record decoders read their fields through helpers that throw ShapeError on a wrong shape;
 * decodeReport catches it, along with the JSON library's exceptions, and returns either as a
 * failed Result.
 */
#include "Application/Device/SystemReportRecords.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <vector>

namespace vestril::app {

namespace {

using nlohmann::json;

// Why a record did not decode; only for the error's description, which nobody shows.
struct ShapeError {
    std::string description;
};

// The pointer refers into `object` and must not outlive it.
const json* member(const json& object, const char* key) {
    const auto found = object.find(key);
    // A null value counts as no value, as for a key that is absent.
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

std::optional<std::string> optionalText(const json& object, const char* key) {
    const json* value = member(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        throw ShapeError{std::string("The value of '") + key + "' is no text."};
    }
    return value->get<std::string>();
}

std::string requiredText(const json& object, const char* key) {
    auto value = optionalText(object, key);
    if (!value) {
        throw ShapeError{std::string("The key '") + key + "' is missing."};
    }
    return std::move(*value);
}

std::optional<std::int64_t> optionalInteger(const json& object, const char* key) {
    const json* value = member(object, key);
    if (!value) {
        return std::nullopt;
    }
    // is_number_integer is also true for unsigned numbers, and the parser stores non-negative
    // integers as unsigned. So -5 is taken here, while 85 goes on to the next test.
    if (value->is_number_integer() && !value->is_number_unsigned()) {
        return value->get<std::int64_t>();
    }
    // The bound is checked before the cast: 9223372036854775807 passes, and 9223372036854775808
    // falls through to the error at the end.
    if (value->is_number_unsigned() &&
        value->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return static_cast<std::int64_t>(value->get<std::uint64_t>());
    }
    if (value->is_number_float()) {
        // A whole number written with a fraction part still is that number.
        const double number = value->get<double>();
        // The range is tested first because casting a double outside the 64-bit range is
        // undefined; 9.2e18 lies just below the largest value. The round trip then rejects
        // fractions: 85.0 gives 85, but 85.5 is cut to 85, differs and is refused.
        if (number >= -9.2e18 && number <= 9.2e18 &&
            static_cast<double>(static_cast<std::int64_t>(number)) == number) {
            return static_cast<std::int64_t>(number);
        }
    }
    throw ShapeError{std::string("The value of '") + key + "' is no 64-bit integer."};
}

void requireObject(const json& value) {
    if (!value.is_object()) {
        throw ShapeError{"A record is no dictionary."};
    }
}

HardwareDataType hardwareRecord(const json& value) {
    requireObject(value);
    HardwareDataType record;
    record.modelName = requiredText(value, "machine_name");
    record.modelIdentifier = requiredText(value, "machine_model");
    record.serialNumber = requiredText(value, "serial_number");
    record.uuid = requiredText(value, "platform_UUID");
    record.processor = optionalText(value, "cpu_type");
    // "chip_type" is consulted only when "cpu_type" is absent or null. A "cpu_type" of another
    // type throws above instead of falling back.
    if (!record.processor) {
        record.processor = optionalText(value, "chip_type");
    }
    record.processorMaker = optionalText(value, "cpu_vendor");
    return record;
}

SppowerBatteryChargeInfo chargeInfo(const json& value) {
    requireObject(value);
    // The values are matched to the fields by position, and the first four have the same type, so
    // a swapped pair would still compile.
    return {optionalText(value, "sppower_battery_fully_charged"),
            optionalText(value, "sppower_battery_is_charging"),
            optionalText(value, "sppower_battery_at_warn_level"),
            optionalText(value, "sppower_battery_at_critical_level"),
            optionalInteger(value, "sppower_battery_state_of_charge")};
}

PowerDataType powerRecord(const json& value) {
    requireObject(value);
    PowerDataType record;
    // Without charge info the record stays empty but still counts as a record, so the report
    // decodes successfully.
    if (const json* info = member(value, "sppower_battery_charge_info")) {
        record.sppowerBatteryChargeInfo = chargeInfo(*info);
    }
    return record;
}

template <class Record, class Decode>
Result<Record, VestrilError> decodeReport(std::string_view document, const char* dataType, Decode decode) {
    try {
        const json root = json::parse(document);
        if (!root.is_object()) {
            throw ShapeError{"The document is no dictionary."};
        }
        // Every array of the document must decode, not only the one that is used.
        std::optional<Record> first;
        // items() refers to the document it is called on, so `root` has to be a named object that
        // outlives the loop. Other keys go through the same decoder: an empty dictionary under any
        // key fails a hardware report for lack of "machine_name", but passes in a power report.
        for (const auto& [key, array] : root.items()) {
            if (!array.is_array()) {
                throw ShapeError{"The value of '" + key + "' is no array."};
            }
            std::vector<Record> records;
            for (const auto& element : array) {
                records.push_back(decode(element));
            }
            // An empty array under the right key leaves `first` unset and leads to the same error
            // as a missing key.
            if (key == dataType && !records.empty()) {
                first = std::move(records.front());
            }
        }
        if (!first) {
            return failure(VestrilError::underlyingError("Unable to decode as Json"));
        }
        return std::move(*first);
    } catch (const ShapeError& error) {
        return failure(VestrilError::underlyingError(error.description));
    } catch (const json::exception& error) {
        return failure(VestrilError::underlyingError(error.what()));
    }
}

} // namespace

Result<HardwareDataType, VestrilError> decodeHardwareReport(std::string_view document) {
    return decodeReport<HardwareDataType>(document, "SPHardwareDataType", hardwareRecord);
}

Result<PowerDataType, VestrilError> decodePowerReport(std::string_view document) {
    return decodeReport<PowerDataType>(document, "SPPowerDataType", powerRecord);
}

} // namespace vestril::app
