// Arbitrary bytes as the operating-system release file: read from a file, it gives what its text
// gives, and the placeholders made of it are well formed (a version of three numbers).
#include "Application/Placeholders/OsPlaceholdersAppDelegateService.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vestril::app;
    using vestril::fuzz::check;
    const std::string text(reinterpret_cast<const char*>(data), size);

    const OperatingSystemRelease parsed = OperatingSystemRelease::parse(text);
    const OperatingSystemRelease read =
        OperatingSystemRelease::read(vestril::fuzz::writeScratchFile("os-release", text));
    check(read.name == parsed.name && read.versionCodename == parsed.versionCodename &&
          read.version == parsed.version);

    const std::string version = OsPlaceholdersAppDelegateService::osVersion(read.version);
    check(std::count(version.begin(), version.end(), '.') == 2);
    return 0;
}
