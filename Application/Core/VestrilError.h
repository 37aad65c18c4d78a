/*
 * Defines one exception type that holds one of a closed set of cases, each a small struct with the
 * data its message needs. An error is made through a static factory, or from a case struct with
 * the explicit constructor, and its text is rendered once at that moment. Handlers either read the
 * text or ask as() for one particular case and branch on its data. There are no setters, so the
 * text stays in step with the case it was made from.
 */
#pragma once

#include "Application/Core/TerminationEvent.h"

#include <exception>
#include <string>
#include <variant>

namespace vestril::app {

// The application's shared error. Each case carries what its message needs; description() is the
// user-facing text.
class VestrilError : public std::exception {
public:
    // Several cases have the same single text member but are separate types, so the variant tells
    // them apart: an internal error and a Keychain error with the same description are not equal.
    // The defaulted comparison in each struct is what lets the variant, and so the whole error, be
    // compared.
    struct InternalError {
        std::string description;
        friend bool operator==(const InternalError&, const InternalError&) = default;
    };
    struct MissingConfigurationFile {
        std::string path;
        friend bool operator==(const MissingConfigurationFile&, const MissingConfigurationFile&) = default;
    };
    struct IncorrectPermissionsOnConfigFile {
        std::string path;
        friend bool operator==(const IncorrectPermissionsOnConfigFile&,
                               const IncorrectPermissionsOnConfigFile&) = default;
    };
    struct WrongKeyInConfiguration {
        std::string description;
        friend bool operator==(const WrongKeyInConfiguration&, const WrongKeyInConfiguration&) = default;
    };
    struct InvalidInstaller {
        std::string installer;
        friend bool operator==(const InvalidInstaller&, const InvalidInstaller&) = default;
    };
    struct InvalidColorStringHexacode {
        std::string code;
        friend bool operator==(const InvalidColorStringHexacode&,
                               const InvalidColorStringHexacode&) = default;
    };
    struct InvalidTextAlignment {
        std::string alignment;
        friend bool operator==(const InvalidTextAlignment&, const InvalidTextAlignment&) = default;
    };
    struct UnderlyingError {
        std::string description;
        friend bool operator==(const UnderlyingError&, const UnderlyingError&) = default;
    };
    struct InvalidURL {
        std::string path;
        friend bool operator==(const InvalidURL&, const InvalidURL&) = default;
    };
    struct MissingFile {
        std::string path;
        friend bool operator==(const MissingFile&, const MissingFile&) = default;
    };
    // The only case with a member that is not text. The initializer keeps eventType from being
    // indeterminate in a default-constructed value; the factory sets both members.
    struct TerminationEventUnbuilt {
        TerminationEvent eventType = TerminationEvent::sleep;
        std::string error;
        friend bool operator==(const TerminationEventUnbuilt&, const TerminationEventUnbuilt&) = default;
    };
    struct KeychainError {
        std::string description;
        friend bool operator==(const KeychainError&, const KeychainError&) = default;
    };
    struct RegisteredVariableUsesOtherVariables {
        std::string variable;
        std::string path;
        friend bool operator==(const RegisteredVariableUsesOtherVariables&,
                               const RegisteredVariableUsesOtherVariables&) = default;
    };
    // With no members to differ in, two values of this case are equal.
    struct NoSimpleMatchFoundToDecodeArray {
        friend bool operator==(const NoSimpleMatchFoundToDecodeArray&,
                               const NoSimpleMatchFoundToDecodeArray&) = default;
    };
    struct CompletionNilString {
        friend bool operator==(const CompletionNilString&, const CompletionNilString&) = default;
    };

    // The fifteen cases, in their fixed order.
    using Case = std::variant<InternalError, MissingConfigurationFile, IncorrectPermissionsOnConfigFile,
                              WrongKeyInConfiguration, InvalidInstaller, InvalidColorStringHexacode,
                              InvalidTextAlignment, UnderlyingError, InvalidURL, MissingFile,
                              TerminationEventUnbuilt, KeychainError, RegisteredVariableUsesOtherVariables,
                              NoSimpleMatchFoundToDecodeArray, CompletionNilString>;

    // Explicit, so a case struct does not convert to an error silently.
    explicit VestrilError(Case errorCase);

    static VestrilError internalError(std::string description);
    static VestrilError missingConfigurationFile(std::string path);
    static VestrilError incorrectPermissionsOnConfigFile(std::string path);
    static VestrilError wrongKeyInConfiguration(std::string description);
    static VestrilError invalidInstaller(std::string installer);
    static VestrilError invalidColorStringHexacode(std::string code);
    static VestrilError invalidTextAlignment(std::string alignment);
    static VestrilError underlyingError(std::string description);
    static VestrilError invalidURL(std::string path);
    static VestrilError missingFile(std::string path);
    static VestrilError terminationEventUnbuilt(TerminationEvent eventType, std::string error);
    static VestrilError keychainError(std::string description);
    static VestrilError registeredVariableUsesOtherVariables(std::string variable, std::string path);
    static VestrilError noSimpleMatchFoundToDecodeArray();
    static VestrilError completionNilString();

    const Case& errorCase() const { return m_case; }
    // Gives the case's data when the error holds a C, else null. The pointer leads into this error
    // and must not outlive it. C must be one of the variant's types, or the call does not compile.
    template <class C> const C* as() const { return std::get_if<C>(&m_case); }

    // The user-facing text; also what() and the localized description.
    const std::string& description() const { return m_description; }
    const std::string& localizedDescription() const { return m_description; }
    // The pointer belongs to m_description and is good only until the error is destroyed or
    // assigned to.
    const char* what() const noexcept override { return m_description.c_str(); }

    // The text is left out of the comparison because it is derived from the case alone.
    friend bool operator==(const VestrilError& lhs, const VestrilError& rhs) {
        return lhs.m_case == rhs.m_case;
    }

    // The text of one case.
    static std::string describe(const Case& errorCase);

private:
    // Must stay declared before m_description: members are initialized in declaration order, and
    // the constructor renders the text from this one.
    Case m_case;
    std::string m_description;
};

} // namespace vestril::app
