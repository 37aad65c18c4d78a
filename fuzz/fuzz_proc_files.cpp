// Arbitrary bytes as the /proc files the system reads of a process or of the machine. The first
// byte chooses the file, the rest is its content:
//   0 environ  the launch watcher's desktop file
//   1 cgroup   the launch watcher's application unit
//   2 stat     the argument area the application masks its secrets in
//   3 cmdline  the argument area with the values after secret options masked
//   4 cpuinfo  the hardware report, read from a file, which the application must decode again
#include "Application/Actions/LaunchedApplicationsWatcher.h"
#include "Application/Device/SystemReportRecords.h"
#include "Application/Requests/CommandLineMasking.h"
#include "Platform/Device/LinuxSystemReportProvider.h"
#include "fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using vestril::fuzz::check;

constexpr int processNumber = 4321;

void commandLine(std::string_view content) {
    const std::string masked = vestril::app::maskedArguments(content, {"--password", "-p"});
    check(masked.size() == content.size());
    for (std::size_t index = 0; index < content.size(); ++index)
        check(masked[index] == content[index] || (masked[index] == '*' && content[index] != '\0'));
}

void cpuInfo(std::string_view content) {
    using namespace vestril::platform;
    const auto& folder = vestril::fuzz::scratchFolder();
    const LinuxSystemReportProvider provider(SystemReportSources{
        folder / "no-dmi", vestril::fuzz::writeScratchFile("cpuinfo", content), folder / "no-power-supply"});
    const auto report = provider.report(SystemReportType::hardware);
    check(report.has_value());
    const auto record = vestril::app::decodeHardwareReport(*report);
    check(record.has_value());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view content(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 5) {
    case 0:
        (void)vestril::app::applicationIdentifier(processNumber, {}, content);
        break;
    case 1:
        (void)vestril::app::applicationIdentifier(processNumber, content, {});
        break;
    case 2:
        if (const auto area = vestril::app::argumentAreaOfStat(content))
            check(area->start < area->end);
        break;
    case 3:
        commandLine(content);
        break;
    case 4:
        cpuInfo(content);
        break;
    }
    return 0;
}
