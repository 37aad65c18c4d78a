/*
 * Launches the script configured for termination and answers whether the application may terminate
 * now or must wait. The launcher picks a path by installation state, checks the file, and hands it
 * to a script runner on a background queue. A dispatch group ties the script's completion to the
 * caller's callback when waiting is configured. Problems found before the launch are logged and
 * never hold the application back.
 */
#include "Application/Termination/TerminationScript.h"

#include "Application/Logging/Log.h"
#include "Configuration/Sections/AppTerminationSection.h"
#include "HelperClient/CommandLineClient.h"
#include "HelperClient/HelperRemote.h"
#include "Platform/Dispatch/DispatchGroup.h"
#include "Platform/Dispatch/GlobalQueue.h"
#include "Platform/Dispatch/MainQueue.h"

#include <atomic>
#include <sys/stat.h>
#include <thread>

namespace vestril::app {

namespace {

// Keeps only a reference to the remote, which must outlive this runner; a queued script task
// shares ownership of the runner and can prolong its life beyond the launcher's.
class HelperClientScriptRunner : public ScriptRunner {
public:
    explicit HelperClientScriptRunner(commandline::HelperRemote& remote) : m_remote(remote) {}

    void executeScript(const std::string& path, bool asRoot,
                       commandline::HelperCompletion completion) override {
        commandline::CommandLineClient(m_remote).executeScript(path, {}, asRoot, std::move(completion));
    }

private:
    commandline::HelperRemote& m_remote;
};

} // namespace

TerminationScriptSettings TerminationScriptSettings::of(const config::AppTerminationSection& section,
                                                        const config::PluginList& fillers) {
    // The fillers are applied here, so the launcher works with plain values. They are matched to
    // the members by position, and the order must follow the declaration.
    return {section.completeInstallationScriptPath->wrappedValue(fillers),
            section.incompleteInstallationScriptPath->wrappedValue(fillers),
            section.waitForExecutionScriptExecution->wrappedValue(fillers),
            section.executeAsRoot->wrappedValue(fillers)};
}

std::shared_ptr<ScriptRunner> ScriptRunner::helperClient(commandline::HelperRemote& remote) {
    return std::make_shared<HelperClientScriptRunner>(remote);
}

RootScriptCheck
rootScriptCheck(std::function<bool(const std::filesystem::path&)> passesOwnerAndPermissionRule) {
    // The check returns the reason for a refusal, and an empty optional means the script is
    // accepted.
    return [rule = std::move(passesOwnerAndPermissionRule)](
               const std::filesystem::path& script) -> std::optional<std::string> {
        if (!script.is_absolute()) {
            return "the path is not absolute";
        }
        struct stat status {};
        // Unlike stat, lstat looks at the link itself, so a symbolic link is refused even when it
        // points to a regular file. The mode is read only after the call has succeeded.
        if (::lstat(script.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
            return "it is not a regular file";
        }
        // A missing rule refuses every script instead of accepting it.
        if (!rule || !rule(script)) {
            return "its owner or permissions would let others than administrators change it";
        }
        return std::nullopt;
    };
}

TerminationScriptLauncher::TerminationScriptLauncher(std::shared_ptr<ScriptRunner> runner,
                                                     RootScriptCheck rootCheck,
                                                     std::chrono::milliseconds pause)
    : m_runner(std::move(runner)), m_rootCheck(std::move(rootCheck)), m_pause(pause) {}

TerminateReply TerminationScriptLauncher::launch(const TerminationScriptSettings& settings,
                                                 bool installationComplete,
                                                 std::function<void()> canTerminate) const {
    platform::assertMainThread();
    // There is no fallback between the two paths: with an incomplete installation and only the
    // complete path configured, nothing runs and termination proceeds.
    const auto& configuredPath = installationComplete ? settings.completeInstallationScriptPath
                                                      : settings.incompleteInstallationScriptPath;
    if (!configuredPath) {
        return TerminateReply::terminateNow;
    }
    const std::string path = *configuredPath;
    if (path.empty()) {
        log().warning("Empty termination script path");
        return TerminateReply::terminateNow;
    }
    const std::filesystem::path file = commandline::scriptFilePath(path);
    std::error_code error;
    // The overload with an error code does not throw on a file system error; it returns false, so
    // a path that cannot be examined is treated as missing.
    if (!std::filesystem::exists(file, error)) {
        log().warning("No termination script at path '" + path + "'");
        return TerminateReply::terminateNow;
    }
    const bool asRoot = settings.executeAsRoot;
    if (asRoot) {
        // A launcher built without a check refuses every root script, with "no check" as the
        // reason. The refusal skips the script but still lets the application terminate.
        if (const auto refusal = m_rootCheck ? m_rootCheck(file) : std::optional<std::string>("no check")) {
            log().error("Refusing to run the termination script at '" + path +
                        "' with root privileges: " + *refusal);
            return TerminateReply::terminateNow;
        }
    }

    platform::DispatchGroup group;
    // Entering before the task is queued keeps the notification below from firing while the script
    // has yet to start.
    group.enter();
    const std::string rootSuffix = asRoot ? " with root privileges" : "";
    log().info("Launching script at '" + path + "'" + rootSuffix);
    platform::GlobalQueue::shared(platform::QualityOfService::background)
        .async([runner = m_runner, path, asRoot, rootSuffix, group]() mutable {
            // The group is left exactly once, whatever the runner does.
            auto completed = std::make_shared<std::atomic<bool>>(false);
            // Copies of this completion share one flag through the pointer, so whichever copy is
            // called first logs the result and leaves the group, and later calls do nothing.
            auto completion = [path, rootSuffix, group, completed](commandline::HelperResult result) mutable {
                if (completed->exchange(true)) {
                    return;
                }
                if (result) {
                    log().info("Executed script at '" + path + "'" + rootSuffix +
                               " with following output:\n" + *result);
                } else {
                    log().error("Error while executing script at '" + path + "'" + rootSuffix + " : " +
                                result.error().description());
                }
                group.leave();
            };
            try {
                // The completion is passed as a copy because the handler below may still need it.
                runner->executeScript(path, asRoot, completion);
            } catch (const std::exception& thrown) {
                // An exception becomes an ordinary failed result; otherwise the group would stay
                // entered and a waiting application would never be told to terminate. If the
                // runner had already completed before throwing, the shared flag discards this
                // second call.
                completion(failure(commandline::CommandLineError(
                    commandline::CommandLineError::UnderlyingError{thrown.what()})));
            }
        });

    if (settings.waitForTerminationScriptExecution) {
        log().info("Waiting for script to complete...");
        // This is the only path that uses the callback; wherever the reply is to terminate now, it
        // is never called. A failed script releases the wait just as a successful one does.
        group.notify(platform::MainQueue::shared(), std::move(canTerminate));
        return TerminateReply::terminateLater;
    }
    // The main thread blocks for the pause, giving the background task time to start the script
    // before the application goes away. The script's result is not awaited.
    std::this_thread::sleep_for(m_pause);
    return TerminateReply::terminateNow;
}

} // namespace vestril::app
