/*
 * Renders each error case as its user-facing text and builds errors from their parts. A static
 * factory wraps its arguments in the matching case struct and hands it to the constructor, which
 * stores the case and renders the text at once through describe. Later reads of the text return
 * that stored string. describe uses nothing but its argument, so equal cases have equal texts.
 */
#include "Application/Core/VestrilError.h"

#include <utility>

namespace vestril::app {

namespace {

// Joins several lambdas into one callable: it inherits from each and brings their call operators
// into one overload set, so the argument's type picks the handler. Without the using declaration
// the operators of the different bases would be ambiguous.
template <class... Handlers> struct Overloaded : Handlers... { using Handlers::operator()...; };
// Lets the handler types be deduced from the braced list of lambdas, whose types cannot be written
// out.
template <class... Handlers> Overloaded(Handlers...) -> Overloaded<Handlers...>;

// Kept as written: one rule of the permission check, summarised for the administrator.
std::string incorrectPermissionsText(const std::string& path) {
    // Only the path varies; the line breaks are part of the message.
    return "The configuration file at '" + path + "' has too much permissions and cannot be used.\n" +
           "Allowed cases:\n" +
           "- The 'user' is an 'admin' and is the only one to have the 'write' permission. Ex: "
           "'-rw-r--r--'.\n" +
           "- The 'group' is 'admin' or 'wheel' and is the only one to have the 'write' permissions. Ex: "
           "'-r--rw-r--'\n" +
           "- The 'user' and group are 'admin' (or group: 'wheel') and the 'other' user has no 'write' "
           "permission. Ex: '-rw-rw-r--.";
}

} // namespace

// The text is rendered from m_case and not from errorCase, which has been moved from by then. This
// works because m_case is declared, and so initialized, first.
VestrilError::VestrilError(Case errorCase) : m_case(std::move(errorCase)), m_description(describe(m_case)) {}

std::string VestrilError::describe(const Case& errorCase) {
    // The visit compiles only when the handlers cover every alternative and all return the same
    // type, here std::string by value. A case added to the variant therefore needs a handler here.
    // A handler that returns a member gives a copy, so the text does not refer into the case.
    return std::visit(
        Overloaded{
            [](const InternalError& error) { return "Internal error: " + error.description; },
            [](const MissingConfigurationFile& error) {
                return "Configuration file is missing. [" + error.path + "]";
            },
            [](const IncorrectPermissionsOnConfigFile& error) {
                return incorrectPermissionsText(error.path);
            },
            [](const WrongKeyInConfiguration& error) {
                return "There is a wrong key/value pair in the configuration file. " + error.description;
            },
            [](const InvalidInstaller& error) {
                return "The installer " + error.installer + " is not valid";
            },
            [](const InvalidColorStringHexacode& error) {
                return error.code + " is not a valid color hexa code. Try #AAAAAA format";
            },
            [](const InvalidTextAlignment& error) {
                return error.alignment + " is not valid. Try Left, Center, Right, Justified";
            },
            [](const UnderlyingError& error) { return error.description; },
            [](const InvalidURL& error) { return "Can't make an URL from the path " + error.path; },
            [](const MissingFile& error) { return "No file found at '" + error.path + "'"; },
            [](const TerminationEventUnbuilt& error) {
                // The view from eventName is made a std::string for the concatenation. With logout
                // and the error "denied" the message is "Error while building the Apple Event to
                // logout. denied".
                return "Error while building the Apple Event to " + std::string(eventName(error.eventType)) +
                       ". " + error.error;
            },
            [](const KeychainError& error) { return "Keychain error: " + error.description; },
            // No blank before "uses", and no quotes around General.Variables: the log line for the same
            // case differs on purpose.
            [](const RegisteredVariableUsesOtherVariables& error) {
                return "The value of the variable '" + error.variable + "' at '" + error.path + "'" +
                       "uses other variables, which is not allowed outside of General.Variables.";
            },
            [](const NoSimpleMatchFoundToDecodeArray&) {
                // Wrapped in std::string because a bare literal would make this handler return a
                // const char*, unlike the others.
                return std::string("Trying to decode from a type which doesn't match the following: "
                                   "[String], [Int], [Double]");
            },
            [](const CompletionNilString&) {
                return std::string("The completion handler returns a nil String");
            },
        },
        errorCase);
}

// The factories take their strings by value and move them on, so a temporary is not copied on its
// way into the case.
VestrilError VestrilError::internalError(std::string description) {
    return VestrilError(InternalError{std::move(description)});
}
VestrilError VestrilError::missingConfigurationFile(std::string path) {
    return VestrilError(MissingConfigurationFile{std::move(path)});
}
VestrilError VestrilError::incorrectPermissionsOnConfigFile(std::string path) {
    return VestrilError(IncorrectPermissionsOnConfigFile{std::move(path)});
}
VestrilError VestrilError::wrongKeyInConfiguration(std::string description) {
    return VestrilError(WrongKeyInConfiguration{std::move(description)});
}
VestrilError VestrilError::invalidInstaller(std::string installer) {
    return VestrilError(InvalidInstaller{std::move(installer)});
}
VestrilError VestrilError::invalidColorStringHexacode(std::string code) {
    return VestrilError(InvalidColorStringHexacode{std::move(code)});
}
VestrilError VestrilError::invalidTextAlignment(std::string alignment) {
    return VestrilError(InvalidTextAlignment{std::move(alignment)});
}
VestrilError VestrilError::underlyingError(std::string description) {
    return VestrilError(UnderlyingError{std::move(description)});
}
VestrilError VestrilError::invalidURL(std::string path) {
    return VestrilError(InvalidURL{std::move(path)});
}
VestrilError VestrilError::missingFile(std::string path) {
    return VestrilError(MissingFile{std::move(path)});
}
VestrilError VestrilError::terminationEventUnbuilt(TerminationEvent eventType, std::string error) {
    return VestrilError(TerminationEventUnbuilt{eventType, std::move(error)});
}
VestrilError VestrilError::keychainError(std::string description) {
    return VestrilError(KeychainError{std::move(description)});
}
VestrilError VestrilError::registeredVariableUsesOtherVariables(std::string variable, std::string path) {
    return VestrilError(RegisteredVariableUsesOtherVariables{std::move(variable), std::move(path)});
}
VestrilError VestrilError::noSimpleMatchFoundToDecodeArray() {
    return VestrilError(NoSimpleMatchFoundToDecodeArray{});
}
VestrilError VestrilError::completionNilString() {
    return VestrilError(CompletionNilString{});
}

} // namespace vestril::app
