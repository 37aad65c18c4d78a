// Arbitrary bytes as the /proc files the system reads of a process or of the machine. The first
// byte chooses the file, the rest is its content:
//   0 status   the helper's "TracerPid" of a client
//   1 environ  the helper's variable names of a client, and the launch watcher's desktop file
//   2 cgroup   the launch watcher's application unit
//   3 stat     the argument area the application masks its secrets in
//   4 cmdline  the argument area with the values after secret options masked
//   5 cpuinfo  the hardware report, read from a file, which the application must decode again
#include "Application/Actions/LaunchedApplicationsWatcher.h"
#include "Application/Device/SystemReportRecords.h"
#include "Application/Requests/CommandLineMasking.h"
#include "Helper/PeerProcess.h"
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

void environment(std::string_view content) {
    for (const std::string& name : vestril::helper::variableNames(content))
        check(name.find('\0') == std::string::npos && name.find('=') == std::string::npos);
    (void)vestril::app::applicationIdentifier(processNumber, {}, content);
}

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
    switch (data[0] % 6) {
    case 0:
        (void)vestril::helper::tracerInStatus(content);
        break;
    case 1:
        environment(content);
        break;
    case 2:
        (void)vestril::app::applicationIdentifier(processNumber, content, {});
        break;
    case 3:
        if (const auto area = vestril::app::argumentAreaOfStat(content))
            check(area->start < area->end);
        break;
    case 4:
        commandLine(content);
        break;
    case 5:
        cpuInfo(content);
        break;
    }
    return 0;
}
