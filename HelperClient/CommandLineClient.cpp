/*
 * Runs scripts and Jamf policies and delivers each outcome through one completion. A script's path
 * is first reduced to a plain file path and checked on disk; the script then runs through the
 * helper for root, or through the shell-command service for the user. Both routes end in a
 * HelperResult, so callers need not know which was taken.
 */
#include "HelperClient/CommandLineClient.h"

#include "Foundation/Url.h"
#include "HelperClient/HelperRemote.h"
#include "HelperClient/ReplyConversions.h"
#include "ShellCommands/CommandLineService.h"

#include <sys/stat.h>

namespace vestril::commandline {
namespace {

// Joins the optional output and optional error of a helper reply into the single result that a
// completion takes.
TextReply replyToCompletion(HelperCompletion completion) {
    return [completion = std::move(completion)](std::optional<std::string> output,
                                                std::optional<CommandLineError> error) {
        helperReplyToResult(std::move(output), std::move(error), completion);
    };
}

} // namespace

std::string scriptFilePath(const std::string& pathOrAddress) {
    // Text that is no address (a blank, say) is a file path as it stands.
    const auto address = vestril::Url::parse(pathOrAddress);
    return address ? address->path() : pathOrAddress;
}

CommandLineClient::CommandLineClient(HelperRemote& remote) : m_remote(remote) {}

void CommandLineClient::executeScript(const std::string& path, std::vector<std::string> arguments,
                                      bool asRoot, HelperCompletion completion) const {
    const std::string filePath = scriptFilePath(path);
    struct stat existing {};
    // The check uses this process's own rights, even for a root script, and any stat() failure
    // counts as a missing file.
    if (::stat(filePath.c_str(), &existing) != 0) {
        if (completion) {
            completion(failure(CommandLineError(CommandLineError::MissingFile{filePath})));
        }
        return;
    }
    if (asRoot) {
        m_remote.remote()->executeScript(filePath, std::move(arguments),
                                         replyToCompletion(std::move(completion)));
        return;
    }
    commander::CommandLineService::executeScript(
        filePath, std::move(arguments),
        [completion = std::move(completion)](commander::CommandResult result) {
            if (!completion) {
                return;
            }
            if (result) {
                completion(std::move(*result));
            } else {
                // The runner's own error is kept whole inside Local, so its description can still
                // be rendered later.
                completion(failure(CommandLineError(CommandLineError::Local{std::move(result.error())})));
            }
        });
}

void CommandLineClient::executeJamfPolicy(const std::string& trigger, HelperCompletion completion) const {
    m_remote.remote()->executeCommand("/usr/bin/sudo", {"/usr/local/bin/jamf", "policy", "-trigger", trigger},
                                      replyToCompletion(std::move(completion)));
}

} // namespace vestril::commandline
