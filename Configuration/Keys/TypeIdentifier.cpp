#include "Configuration/Keys/TypeIdentifier.h"

namespace vestril::config {

ConfigurationError typeIdentifierError(const std::string& path, const std::string& typeText) {
    return ConfigurationError::decodingError(
        path, "Missing required key '" + ConfigCodingKey::typeKey().stringValue() +
                  "' or wrong value. Expected type: " + typeText + ".");
}

} // namespace vestril::config
