// Arbitrary bytes as a whole configuration file: loaded the way the application loads its file,
// the checks after decoding included (slides, variables, named conditions, every placeholder). A
// file either loads or fails with the one load error; any exception escapes and counts as a
// crash. A file that loads is written back, and what it writes must load again.
#include "Configuration/Coding/Encoder.h"
#include "Configuration/Loading/LoadConfiguration.h"
#include "Configuration/Loading/LoadedConfiguration.h"
#include "Configuration/Sections/Configuration.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vestril::config;
    const auto loaded =
        loadConfigurationFromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    if (loaded) {
        const auto again = loadConfiguration(encodeValue((*loaded)->configuration()));
        if (!again) {
            std::abort();
        }
    }
    return 0;
}
