/*
 * Defines the exception type for configuration failures as one variant of small payload structs,
 * with the message text stored next to it. An error is made by a static factory or from a `Case`;
 * a handler then tests for one case with `as<C>()`, takes the whole variant with `errorCase()`, or
 * reads the text through `description()` or `what()`. The payloads are plain values with
 * member-wise equality, so errors can be told apart and compared without looking into their
 * messages.
 */
#pragma once

#include "Configuration/Coding/KeyValidationError.h"

#include <exception>
#include <optional>
#include <string>
#include <variant>

namespace vestril::config {

// A closed range of reals, both bounds included.
struct ClosedRange {
    // The bounds are kept as given: the default range holds the single value 0, and a range with
    // lower 5 and upper 1 contains no number.
    double lower = 0;
    double upper = 0;

    // For the range 0 to 1, both 0 and 1 pass and 1.01 does not. NaN gives false, as comparisons
    // with it do.
    bool contains(double value) const { return lower <= value && value <= upper; }
    friend bool operator==(const ClosedRange&, const ClosedRange&) = default;
};

// The two groups of a request body that values can be added to.
enum class BodyItemGroup { array, dictionary };

// The error of configuration decoding and validation. Each case carries its payload; the message
// that reaches the administrator is built from it by `description()`.
class ConfigurationError : public std::exception {
public:
    struct MissingValue {
        std::string forKey;
        friend bool operator==(const MissingValue&, const MissingValue&) = default;
    };
    struct MissingValueWithPath {
        std::string key;
        std::string path;
        friend bool operator==(const MissingValueWithPath&, const MissingValueWithPath&) = default;
    };
    struct WrongValue {
        std::string forKey;
        std::string at;
        friend bool operator==(const WrongValue&, const WrongValue&) = default;
    };
    struct WrongValueInRange {
        double value = 0;
        ClosedRange range;
        std::string path;
        // The doubles are compared by value, so an error that carries NaN is unequal even to
        // itself.
        friend bool operator==(const WrongValueInRange&, const WrongValueInRange&) = default;
    };
    struct DecodingError {
        std::string path;
        std::string errorDescription;
        friend bool operator==(const DecodingError&, const DecodingError&) = default;
    };
    struct ArrayCodingStrategyFailed {
        std::string at;
        friend bool operator==(const ArrayCodingStrategyFailed&, const ArrayCodingStrategyFailed&) = default;
    };
    struct ValidationError {
        // The whole validation error is kept, not its text, so equality here follows the `==` of
        // KeyValidationError.
        KeyValidationError error;
        friend bool operator==(const ValidationError&, const ValidationError&) = default;
    };
    struct RequestBodyCoding {
        std::string codingPath;
        friend bool operator==(const RequestBodyCoding&, const RequestBodyCoding&) = default;
    };
    struct RequestBodyGroup {
        BodyItemGroup group = BodyItemGroup::array;
        friend bool operator==(const RequestBodyGroup&, const RequestBodyGroup&) = default;
    };
    struct InvalidRegex {
        std::string pattern;
        std::string path;
        friend bool operator==(const InvalidRegex&, const InvalidRegex&) = default;
    };
    struct CopyTypeError {
        std::string keyDescription;
        std::string otherDescription;
        friend bool operator==(const CopyTypeError&, const CopyTypeError&) = default;
    };
    struct UnexpectedError {
        std::string description;
        friend bool operator==(const UnexpectedError&, const UnexpectedError&) = default;
    };
    struct ColorSpecification {
        // Absent and empty are different payloads: std::nullopt compares unequal to an empty
        // string.
        std::optional<std::string> string;
        std::string path;
        friend bool operator==(const ColorSpecification&, const ColorSpecification&) = default;
    };
    struct Custom {
        std::string path;
        std::string description;
        friend bool operator==(const Custom&, const Custom&) = default;
    };

    // The fourteen cases, in their fixed order.
    using Case =
        std::variant<MissingValue, MissingValueWithPath, WrongValue, WrongValueInRange, DecodingError,
                     ArrayCodingStrategyFailed, ValidationError, RequestBodyCoding, RequestBodyGroup,
                     InvalidRegex, CopyTypeError, UnexpectedError, ColorSpecification, Custom>;

    // Explicit, so that a bare payload or variant does not turn into an error unnoticed.
    explicit ConfigurationError(Case errorCase);

    // The factories take their arguments in the order of the payload's fields. Several take two
    // strings in a row, which the compiler cannot tell apart, so a swapped key and path would
    // still compile.
    static ConfigurationError missingValue(std::string forKey);
    static ConfigurationError missingValueWithPath(std::string key, std::string path);
    static ConfigurationError wrongValue(std::string forKey, std::string at);
    static ConfigurationError wrongValueInRange(double value, ClosedRange range, std::string path);
    static ConfigurationError decodingError(std::string path, std::string errorDescription);
    static ConfigurationError arrayCodingStrategyFailed(std::string at);
    static ConfigurationError validationError(KeyValidationError error);
    static ConfigurationError requestBodyCoding(std::string codingPath);
    static ConfigurationError requestBodyGroup(BodyItemGroup group);
    static ConfigurationError invalidRegex(std::string pattern, std::string path);
    static ConfigurationError copyTypeError(std::string keyDescription, std::string otherDescription);
    static ConfigurationError unexpectedError(std::string description);
    static ConfigurationError colorSpecification(std::optional<std::string> string, std::string path);
    static ConfigurationError custom(std::string path, std::string description);

    const Case& errorCase() const { return m_case; }

    // The payload when the error is of case C, else null.
    template <class C> const C* as() const { return std::get_if<C>(&m_case); }

    // The message that reaches the administrator.
    const std::string& description() const { return m_description; }
    // The pointer leads into this object's own string: it stays valid while the error lives and is
    // not assigned to.
    const char* what() const noexcept override { return m_description.c_str(); }

    // The message is left out because it is built from the case. The variant compares the
    // alternative first, so a WrongValue and a MissingValueWithPath with the same two strings are
    // unequal.
    friend bool operator==(const ConfigurationError& lhs, const ConfigurationError& rhs) {
        return lhs.m_case == rhs.m_case;
    }

    // The message of one case.
    static std::string describe(const Case& errorCase);

private:
    Case m_case;
    std::string m_description;
};

} // namespace vestril::config
