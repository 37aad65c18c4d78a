// Arbitrary bytes as a system-report document, decoded as the hardware record and as the power
// record. Decoding gives the record or an error with a description.
#include "Application/Device/SystemReportRecords.h"
#include "fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using vestril::fuzz::check;
    const std::string_view document(reinterpret_cast<const char*>(data), size);
    if (const auto hardware = vestril::app::decodeHardwareReport(document); !hardware)
        check(!hardware.error().localizedDescription().empty());
    if (const auto power = vestril::app::decodePowerReport(document); !power)
        check(!power.error().localizedDescription().empty());
    return 0;
}
