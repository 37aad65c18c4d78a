/*
 * Turns a path failure into a sentence. `description` puts the walked part of the path in front of
 * the text that `caseText` picks by visiting the variant, or returns that text alone when there is
 * no walked part. The visitor has one lambda for each alternative, so a case added to the variant
 * without a lambda here does not compile.
 */
#include "RequestManagers/PathReadError.h"

#include "RequestManagers/Overloaded.h"

namespace vestril::api {

namespace {

std::string caseText(const PathReadError::Case& errorCase) {
    using E = PathReadError;
    // std::visit needs the same return type from each lambda, which is why the fixed sentences are
    // wrapped in std::string instead of being returned as literals.
    return std::visit(
        Overloaded{
            [](const E::InvalidPath& error) {
                return "The part '" + error.rest + "' of the path is invalid";
            },
            [](const E::MissingKey& error) {
                // With no candidate similar enough, as in an empty dictionary, the best match
                // reads 'none'.
                return "Missing key '" + error.key + "' in dictionary. Best match found: '" +
                       error.bestMatch.value_or("none") + "'";
            },
            [](const E::NotADictionary&) {
                return std::string("The value cannot be subscripted with a string as it is not a dictionary");
            },
            [](const E::NotAnArray&) {
                return std::string("The value cannot be subscripted with an index as it is not an array");
            },
            [](const E::IndexOutOfBounds& error) {
                return "Index " + error.index + " out of bounds to subscript the array with " +
                       std::to_string(error.count) + " elements";
            },
            [](const E::InvalidPattern& error) {
                return "The string '" + error.pattern + "' is not a valid regular expression pattern";
            },
            [](const E::PatternGaveUp& error) {
                return "The regular expression '" + error.pattern + "' took too long to match the key '" +
                       error.key + "'";
            },
            [](const E::SliceOutOfBounds& error) {
                return "Slice " + error.slice + " out of bounds to slice the array with " +
                       std::to_string(error.count) + " elements";
            },
            [](const E::NotSliceable&) {
                return std::string("The value cannot be sliced as it is not an array");
            },
            [](const E::CountNotLast&) {
                return std::string("The count [#] can only be the last element of the path");
            },
            [](const E::NotCountable&) {
                return std::string("The value cannot be counted as it is not an array or a dictionary");
            },
            [](const E::KeysOfNonDictionary&) {
                return std::string("The keys cannot be listed as the value is not a dictionary");
            },
            [](const E::NotFilterable&) {
                return std::string(
                    "The value cannot be filtered with a regular expression as it is not a dictionary");
            },
            [](const E::NotASingleValue& error) {
                return "The value is not a single value but " + error.what;
            }},
        errorCase);
}

} // namespace

std::string PathReadError::description() const {
    if (!m_walked) {
        return caseText(m_case);
    }
    // The walked part can be present but empty, when the very first element fails; the text then
    // starts with ''. A failure at b in the path a->b starts with 'a'. U+FE0E asks for the plain
    // text form of the triangle.
    return "'" + *m_walked + "' \u25B6\uFE0E " + caseText(m_case);
}

} // namespace vestril::api
