// Arbitrary bytes as a whole configuration file: read as a property list, then decoded the way
// the application decodes its file, the checks after decoding included (slides, variables,
// named conditions, every placeholder). A file either decodes or fails with one of the model's
// failures; any other exception escapes and counts as a crash. A file that decodes is written
// back, and what it writes must decode again.
#include "Configuration/Coding/ConfigurationError.h"
#include "Configuration/Coding/DecodingFailure.h"
#include "Configuration/Coding/Encoder.h"
#include "Configuration/Sections/Configuration.h"
#include "Configuration/Variables/ExpressionError.h"
#include "Foundation/PlistReadError.h"
#include "Foundation/PlistReader.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace {

using namespace vestril;
using namespace vestril::config;

std::optional<Configuration> decoded(const PlistValue& root) {
    try {
        return Configuration::decodeAndPublish(root);
    } catch (const ConfigurationError&) {
    } catch (const ExpressionError&) {
    } catch (const DecodingFailure&) {
    }
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PlistValue root;
    try {
        root = PlistReader::read(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const PlistReadError&) {
        return 0;
    }
    if (const std::optional<Configuration> configuration = decoded(root)) {
        // Throws, and so fails, when the written file does not decode.
        Configuration::decodeAndPublish(Configuration::encode(*configuration, Encoder()));
    }
    return 0;
}
