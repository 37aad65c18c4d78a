#pragma once

#include "Foundation/Result.h"

#include <string>

namespace vestril::platform {

// The two reports the device placeholders are read from.
enum class SystemReportType { hardware, power };

// Describes the machine as the system-report documents do: JSON, a dictionary from the report's
// data-type name ("SPHardwareDataType", "SPPowerDataType") to an array of records.
class SystemReportProvider {
public:
    virtual ~SystemReportProvider() = default;

    // The document, or a sentence saying why none could be made.
    virtual Result<std::string, std::string> report(SystemReportType type) const = 0;
};

} // namespace vestril::platform
