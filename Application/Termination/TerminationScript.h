#pragma once

#include "HelperClient/CommandLineError.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vestril::config {
struct AppTerminationSection;
class Plugin;
using PluginList = std::vector<std::shared_ptr<const Plugin>>;
} // namespace vestril::config

namespace vestril::commandline {
class HelperRemote;
}

namespace vestril::app {

// What the termination request reads of "AppTermination", placeholders filled.
struct TerminationScriptSettings {
    std::optional<std::string> completeInstallationScriptPath;
    std::optional<std::string> incompleteInstallationScriptPath;
    bool waitForTerminationScriptExecution = false;
    bool executeAsRoot = false;

    static TerminationScriptSettings of(const config::AppTerminationSection& section,
                                        const config::PluginList& fillers);
};

// Runs a script, as the user or as root through the helper. The completion is called exactly
// once, also when the helper cannot be reached.
class ScriptRunner {
public:
    virtual ~ScriptRunner() = default;
    virtual void executeScript(const std::string& path, bool asRoot,
                               commandline::HelperCompletion completion) = 0;

    // Through that connection to the helper, which outlives the runner.
    static std::shared_ptr<ScriptRunner> helperClient(commandline::HelperRemote& remote);
};

// Why a script may not run as root, or none when it may. The script must be an absolute path to a
// regular file (not a link) whose owner and permissions pass the configuration file's rule.
using RootScriptCheck = std::function<std::optional<std::string>(const std::filesystem::path& script)>;
RootScriptCheck
rootScriptCheck(std::function<bool(const std::filesystem::path&)> passesOwnerAndPermissionRule);

// The answer to the application's termination request.
enum class TerminateReply { terminateNow, terminateLater };

// Runs the complete- or incomplete-installation script when the application terminates, and
// either waits for it or gives it a pause before the application goes on.
class TerminationScriptLauncher {
public:
    TerminationScriptLauncher(std::shared_ptr<ScriptRunner> runner, RootScriptCheck rootCheck,
                              std::chrono::milliseconds pause = std::chrono::seconds(2));

    // On the main thread. With terminateLater, `canTerminate` is called once, on the main queue, when
    // the script has completed (or failed).
    TerminateReply launch(const TerminationScriptSettings& settings, bool installationComplete,
                          std::function<void()> canTerminate) const;

private:
    std::shared_ptr<ScriptRunner> m_runner;
    RootScriptCheck m_rootCheck;
    std::chrono::milliseconds m_pause;
};

} // namespace vestril::app
