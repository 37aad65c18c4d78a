#pragma once

#include "HelperClient/CommandLineError.h"
#include "HelperClient/HelperProtocol.h"

#include <optional>
#include <string>

namespace vestril::commandline {

class HelperRemote;

// A reply of a command, command line, script or policy: the output when there is one, else the reply's
// error, else the helper's `unknown` error. Nothing happens without a completion.
void helperReplyToResult(std::optional<std::string> output, std::optional<CommandLineError> error,
                         const HelperCompletion& completion);

// A reply of a secret read: the value when there is one, else the reply's error, else "Unknown error".
void keychainValueReplyToResult(std::optional<std::string> value, std::optional<CommandLineError> error,
                                const HelperCompletion& completion);

// Saves (or replaces) a secret through the helper; success carries the empty text.
void saveInKeychain(HelperRemote& remote, std::string value, std::string title, std::string description,
                    HelperCompletion completion = {});

} // namespace vestril::commandline
