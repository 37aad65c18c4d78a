/*
 * Folds the separate optional text and error of a reply into the single result that a
 * HelperCompletion takes. The two reply converters share toResult and differ in the error used
 * when a reply holds neither. saveInKeychain sends its own request through HelperRemote and
 * converts the answer itself, as that answer has no text.
 */
#include "HelperClient/ReplyConversions.h"

#include "HelperClient/HelperRemote.h"

namespace vestril::commandline {
namespace {

void toResult(std::optional<std::string> text, std::optional<CommandLineError> error,
              const HelperCompletion& completion, const CommandLineError& neither) {
    if (!completion) {
        return;
    }
    // The text is tested first and wins if both are set. An empty string is still a text, so a
    // command that prints nothing ends in success.
    if (text) {
        completion(std::move(*text));
    } else if (error) {
        completion(failure(std::move(*error)));
    } else {
        // Without this branch, a reply with neither part would leave the completion uncalled and
        // its owner waiting.
        completion(failure(neither));
    }
}

} // namespace

void helperReplyToResult(std::optional<std::string> output, std::optional<CommandLineError> error,
                         const HelperCompletion& completion) {
    toResult(std::move(output), std::move(error), completion,
             CommandLineError::Helper{helper::HelperError::unknown()});
}

void keychainValueReplyToResult(std::optional<std::string> value, std::optional<CommandLineError> error,
                                const HelperCompletion& completion) {
    toResult(std::move(value), std::move(error), completion,
             CommandLineError::UnderlyingError{"Unknown error"});
}

void saveInKeychain(HelperRemote& remote, std::string value, std::string title, std::string description,
                    HelperCompletion completion) {
    remote.remote()->keychainSaveOrUpdate(
        std::move(value), std::move(title), std::move(description),
        [completion = std::move(completion)](std::optional<CommandLineError> error) {
            // The reply function is passed on even when there is no completion, so the helper is
            // still asked to answer and the answer is dropped here.
            if (!completion) {
                return;
            }
            if (error) {
                completion(failure(std::move(*error)));
            } else {
                completion(std::string());
            }
        });
}

} // namespace vestril::commandline
