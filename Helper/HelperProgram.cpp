#include "Helper/HelperProgram.h"

#include "Helper/ClientAdmission.h"
#include "Helper/CommandRunner.h"
#include "Helper/Helper.h"
#include "Helper/HelperIdentity.h"
#include "Helper/HelperLog.h"
#include "Helper/HelperOptions.h"
#include "Helper/HelperServer.h"
#include "Helper/ListeningSocket.h"
#include "Helper/SecretStore.h"
#include "Helper/SessionDirectory.h"
#include "ShellCommands/CommanderLog.h"

#include <csignal>
#include <grp.h>
#include <iostream>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace vestril::helper {
namespace {

constexpr int usageStatus = 64;

// The helper holds secrets: no core file, and no other process of its user may read its memory.
void protectMemory() {
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
}

// The admitted group's number, looked up once at start.
ClientAdmission::Settings admissionSettings(const std::string& groupName, HelperLog& log) {
    ClientAdmission::Settings settings{groupName, std::nullopt, ::geteuid()};
    if (const group* found = ::getgrnam(groupName.c_str())) {
        settings.admittedGroup = found->gr_gid;
        // Whoever may take the group as their own can pass for the application.
        if (found->gr_mem != nullptr && found->gr_mem[0] != nullptr) {
            log.write("⚠️ The admitted group '" + groupName + "' has members (" + found->gr_mem[0] +
                      ", …): they can connect as the application. The group is meant to have none.");
        }
    } else {
        log.write("⚠️ The admitted group '" + groupName +
                  "' does not exist: only root's clients are served.");
    }
    return settings;
}

} // namespace

int runHelperProgram(int argc, char** argv) {
    protectMemory();
    // A client that goes away while its reply is written must not end the helper.
    std::signal(SIGPIPE, SIG_IGN);

    const std::string programName = argc > 0 ? argv[0] : std::string(serviceName);
    HelperOptions defaults;
    defaults.admittedGroup = VESTRIL_CLIENT_GROUP;
    defaults.secretStoreFolder = SecretStore::Location{}.folder;
    const auto options =
        parseHelperOptions(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), defaults);
    if (!options) {
        std::cerr << options.error().description() << "\n" << HelperOptions::usage(programName);
        return usageStatus;
    }
    if (options->showHelp) {
        std::cerr << HelperOptions::usage(programName);
        return 0;
    }

    auto log = std::make_shared<StandardErrorLog>();
    log->write("Vestril Helper started");
    // The runner's own lines name what clients sent: they are escaped like every other line.
    commander::setLogSink([log](const std::string& line) { log->write(line); });

    std::optional<commander::FileDescriptor> listening;
    if (!options->socketPath) {
        listening = ListeningSocket::fromSystemd();
    }
    if (!listening) {
        auto bound = ListeningSocket::bindTo(options->socketPath.value_or(std::string(defaultSocketPath)));
        if (!bound) {
            log->write(bound.error().description());
            return 1;
        }
        listening = std::move(*bound);
    }

    auto admission = std::make_shared<ClientAdmission>(admissionSettings(options->admittedGroup, *log),
                                                       std::make_shared<LogindSessionDirectory>(), log);
    auto secrets = std::make_shared<SecretStore>(SecretStore::Location{options->secretStoreFolder}, log);
    auto helper = std::make_shared<Helper>(log, std::move(secrets), std::make_shared<CommanderRunner>());
    HelperServer server(std::move(*listening), std::move(admission), std::move(helper), log);
    server.run();
    return 0;
}

} // namespace vestril::helper
