/*
 * Implements the credentials keychain over the helper connection: each call is forwarded to the
 * helper, and its reply reaches the caller's completion as a single result.
 */
#include "Application/Requests/CredentialsKeychain.h"

#include "HelperClient/HelperRemote.h"
#include "HelperClient/ReplyConversions.h"

namespace vestril::app {

namespace {

class HelperKeychain : public CredentialsKeychain {
public:
    explicit HelperKeychain(commandline::HelperRemote& remote) : m_remote(remote) {}

    void save(std::string value, std::string title, std::string description,
              commandline::HelperCompletion completion) override {
        commandline::saveInKeychain(m_remote, std::move(value), std::move(title), std::move(description),
                                    std::move(completion));
    }

    void read(std::string title, commandline::HelperCompletion completion) override {
        // The reply carries an optional value and an optional error; the conversion turns the pair
        // into the one result that the completion takes.
        m_remote.remote()->retrieveItem(
            std::move(title),
            [completion = std::move(completion)](std::optional<std::string> value,
                                                 std::optional<commandline::CommandLineError> error) {
                commandline::keychainValueReplyToResult(std::move(value), std::move(error), completion);
            });
    }

private:
    // Not owned: the connection object must outlive this keychain, including the shared pointers
    // that helper() gives out.
    commandline::HelperRemote& m_remote;
};

} // namespace

std::shared_ptr<CredentialsKeychain> CredentialsKeychain::helper(commandline::HelperRemote& remote) {
    return std::make_shared<HelperKeychain>(remote);
}

} // namespace vestril::app
