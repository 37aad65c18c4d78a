/*
 * Creates configuration errors and the message each one carries. A factory packs its arguments
 * into the matching alternative of Case and hands it to the constructor, which stores it and at
 * once has describe turn it into text. The message is thus fixed at creation, while the stored
 * case keeps the separate values. A new kind of error needs an alternative, a factory and a
 * handler in describe.
 */
#include "Configuration/Coding/ConfigurationError.h"

#include "Configuration/Coding/RealDescription.h"

#include <type_traits>
#include <utility>

namespace vestril::config {

namespace {

// Joins several lambdas into one callable by inheriting from them all; the using declaration
// brings their call operators into one overload set.
template <class... Handlers> struct Overloaded : Handlers... { using Handlers::operator()...; };
template <class... Handlers> Overloaded(Handlers...) -> Overloaded<Handlers...>;

} // namespace

// Members are initialised in the order of their declaration, so m_case has to be declared before
// m_description, which is computed from it.
ConfigurationError::ConfigurationError(Case errorCase)
    : m_case(std::move(errorCase)), m_description(describe(m_case)) {}

std::string ConfigurationError::describe(const Case& errorCase) {
    using E = ConfigurationError;
    // The visit compiles only if every alternative has a handler and all handlers return the same
    // type, here std::string.
    return std::visit(
        Overloaded{
            [](const E::MissingValue& c) { return "Missing value for key " + c.forKey + "."; },
            [](const E::MissingValueWithPath& c) {
                return "Missing required key '" + c.key + "' at '" + c.path + "'.";
            },
            [](const E::WrongValue& c) {
                return "Wrong value for key '" + c.forKey + "' when decoding at '" + c.at + "'.";
            },
            [](const E::WrongValueInRange& c) {
                // The bounds are joined with three dots, and all three numbers go through
                // realDescription so that they are formatted alike.
                return "Wrong value " + realDescription(c.value) + " in allowed range " +
                       realDescription(c.range.lower) + "..." + realDescription(c.range.upper) + " at " +
                       c.path + ".";
            },
            [](const E::DecodingError& c) {
                return "Decoding error at '" + c.path + "'. " + c.errorDescription;
            },
            [](const E::ArrayCodingStrategyFailed& c) {
                return "Unable to decode or encode the array as [Int], [Real], or [String] at " + c.at + ".";
            },
            [](const E::ValidationError& c) { return "Key validation error. " + c.error.description(); },
            [](const E::RequestBodyCoding& c) {
                return c.codingPath + ". Error while decoding the request body.";
            },
            [](const E::RequestBodyGroup& c) {
                // The first literal is made a std::string because the part after it is a plain
                // character pointer, and two pointers cannot be added. Any group other than array
                // reads as "dictionary".
                return std::string("Trying to add value to the body which is not a(n) ") +
                       (c.group == BodyItemGroup::array ? "array" : "dictionary") + ".";
            },
            [](const E::InvalidRegex& c) {
                return "The regular expression pattern '" + c.pattern + "' at '" + c.path + "' is invalid.";
            },
            [](const E::CopyTypeError& c) {
                // The source is named first and the target second, the reverse of the order in
                // which copyTypeError takes them.
                return "Cannot copy " + c.otherDescription + " into " + c.keyDescription +
                       " as they do no have the same Value type.";
            },
            [](const E::UnexpectedError& c) { return c.description; },
            [](const E::ColorSpecification& c) {
                // An absent text and an empty one give the same message, with nothing between the
                // apostrophes; the stored case still tells them apart.
                return "Invalid string color specification '" + c.string.value_or("") + "' at " + c.path +
                       ". Color specification: '#NNNNNN' where N is a number between 0 and F.";
            },
            [](const E::Custom& c) { return "Error at '" + c.path + "'. " + c.description; },
        },
        errorCase);
}

ConfigurationError ConfigurationError::missingValue(std::string forKey) {
    return ConfigurationError(MissingValue{std::move(forKey)});
}

// Both parameters are texts, so swapped arguments would compile and produce a misleading message:
// the key comes first, then the path.
ConfigurationError ConfigurationError::missingValueWithPath(std::string key, std::string path) {
    return ConfigurationError(MissingValueWithPath{std::move(key), std::move(path)});
}

ConfigurationError ConfigurationError::wrongValue(std::string forKey, std::string at) {
    return ConfigurationError(WrongValue{std::move(forKey), std::move(at)});
}

ConfigurationError ConfigurationError::wrongValueInRange(double value, ClosedRange range, std::string path) {
    return ConfigurationError(WrongValueInRange{value, range, std::move(path)});
}

// Here the path comes first, unlike in missingValueWithPath.
ConfigurationError ConfigurationError::decodingError(std::string path, std::string errorDescription) {
    return ConfigurationError(DecodingError{std::move(path), std::move(errorDescription)});
}

ConfigurationError ConfigurationError::arrayCodingStrategyFailed(std::string at) {
    return ConfigurationError(ArrayCodingStrategyFailed{std::move(at)});
}

// Keeps the whole validation error in the case; its own description follows the prefix in the
// message.
ConfigurationError ConfigurationError::validationError(KeyValidationError error) {
    return ConfigurationError(ValidationError{std::move(error)});
}

ConfigurationError ConfigurationError::requestBodyCoding(std::string codingPath) {
    return ConfigurationError(RequestBodyCoding{std::move(codingPath)});
}

ConfigurationError ConfigurationError::requestBodyGroup(BodyItemGroup group) {
    return ConfigurationError(RequestBodyGroup{group});
}

ConfigurationError ConfigurationError::invalidRegex(std::string pattern, std::string path) {
    return ConfigurationError(InvalidRegex{std::move(pattern), std::move(path)});
}

ConfigurationError ConfigurationError::copyTypeError(std::string keyDescription,
                                                     std::string otherDescription) {
    return ConfigurationError(CopyTypeError{std::move(keyDescription), std::move(otherDescription)});
}

// The text becomes the message unchanged, with no prefix or path, so it has to make sense alone.
ConfigurationError ConfigurationError::unexpectedError(std::string description) {
    return ConfigurationError(UnexpectedError{std::move(description)});
}

ConfigurationError ConfigurationError::colorSpecification(std::optional<std::string> string,
                                                          std::string path) {
    return ConfigurationError(ColorSpecification{std::move(string), std::move(path)});
}

// Takes the path first; ("Slides[0]", "Bad value") gives: Error at 'Slides[0]'. Bad value
ConfigurationError ConfigurationError::custom(std::string path, std::string description) {
    return ConfigurationError(Custom{std::move(path), std::move(description)});
}

} // namespace vestril::config
