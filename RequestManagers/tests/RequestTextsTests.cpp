/*
 * Checks, character for character, the texts that errors, methods, formats and header fields turn
 * into. The tests build their values in memory and send nothing, so they share no state and do not
 * depend on their order. Four of them walk a table of inputs and expected strings, while the one
 * for methods converts to text and back. A changed word, quote or space fails here, so a text and
 * its row have to be edited together.
 */
#include "RequestManagers/HTTPMethod.h"
#include "RequestManagers/PathReadError.h"
#include "RequestManagers/RequestError.h"
#include "RequestManagers/RequestHeader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vestril::api::test {
namespace {

// The last four rows have no wording of their own: 203, 304 and 402 lie between known codes, and
// -1 is no HTTP status at all. They fall back to one common text that still carries the number.
TEST(NetworkResponse, NamesEveryStatusTheManagersKnowAndNoOther) {
    const std::vector<std::pair<int, std::string>> rows{
        {200, "Status code 200: Success"},
        {201, "Status code 201: Created"},
        {202, "Status code 202: Accepted"},
        {204, "Status code 204: Success and no content"},
        {301, "Status code 301: Moved permanently"},
        {302, "Status code 302: Moved temporarily"},
        {400, "Status code 400: Bad request"},
        {401, "Status code 401: Unauthorized"},
        {403, "Status code 403: Forbidden"},
        {404, "Status code 404: Resource not found"},
        {500, "Status code 500: Internal server error"},
        {502, "Status code 502: Bad gateway"},
        {503, "Status code 503: Service unavailable"},
        {203, "Status code 203: Unreferenced network error"},
        {304, "Status code 304: Unreferenced network error"},
        {402, "Status code 402: Unreferenced network error"},
        {-1, "Status code -1: Unreferenced network error"},
    };
    for (const auto& [code, text] : rows) {
        EXPECT_EQ(NetworkResponse{code}.description(), text);
        // Wrapping the response in a RequestError must leave its text as it is, so one row serves
        // both checks and a prefix added by the wrapper would fail.
        EXPECT_EQ(RequestError(NetworkResponse{code}).description(), text);
    }
}

TEST(RequestError, RendersTheTextOfEveryCase) {
    // The code 7 of the transport error does not show in its text, which is the message alone. A
    // GenericError has a default text that a given message replaces. InvalidURL puts its argument
    // behind a fixed sentence, so "empty URL" stands where a path would.
    const std::vector<std::pair<RequestError, std::string>> rows{
        {GenericError{}, "Undefined error"},
        {GenericError{"Response not HTTP Response"}, "Response not HTTP Response"},
        {TransportError{7, "Failed to connect"}, "Failed to connect"},
        {TokenDecodingError{TokenDecodingError::Kind::missing},
         "The data couldn't be read because it is missing."},
        {TokenDecodingError{TokenDecodingError::Kind::wrongFormat},
         "The data couldn't be read because it isn't in the correct format."},
        {DroppedFromTokenQueue{}, "request dropped: token queue full"},
        {InvalidHeaderField{"X-Note"},
         "The header field 'X-Note' holds a character that a header cannot carry"},
        {InvalidURL{"empty URL"}, "Can't make an URL from the path empty URL"},
        {WrongKeyInConfiguration{"Invalid XML body for request at 'ActionSets[0]'."},
         "There is a wrong key/value pair in the configuration file. Invalid XML body for request at "
         "'ActionSets[0]'."},
    };
    for (const auto& [error, text] : rows) {
        EXPECT_EQ(error.description(), text);
    }
}

TEST(PathReadError, RendersTheTextOfEveryCaseBehindThePathWalked) {
    using E = PathReadError;
    // Closes the path walked so far: a quote, a space, U+25B6 (a right-pointing triangle), U+FE0E,
    // which asks for its plain text form rather than an emoji, and a space. The rows add the
    // opening quote, so the path "a" begins a text with 'a' and the empty path with ''.
    const std::string pointer = "' \u25B6\uFE0E ";
    // The invalidPath() row is the one without that lead, as it names the faulty part itself. A
    // missing key without a near match still prints a suggestion, the word 'none'.
    const std::vector<std::pair<E, std::string>> rows{
        {E::invalidPath("->b"), "The part '->b' of the path is invalid"},
        {E::at("a", E::MissingKey{"nme", "name"}),
         "'a" + pointer + "Missing key 'nme' in dictionary. Best match found: 'name'"},
        {E::at("", E::MissingKey{"zz", std::nullopt}),
         "'" + pointer + "Missing key 'zz' in dictionary. Best match found: 'none'"},
        {E::at("a", E::NotADictionary{}),
         "'a" + pointer + "The value cannot be subscripted with a string as it is not a dictionary"},
        {E::at("a", E::NotAnArray{}),
         "'a" + pointer + "The value cannot be subscripted with an index as it is not an array"},
        {E::at("items", E::IndexOutOfBounds{"5", 3}),
         "'items" + pointer + "Index 5 out of bounds to subscript the array with 3 elements"},
        {E::at("a", E::InvalidPattern{"("}),
         "'a" + pointer + "The string '(' is not a valid regular expression pattern"},
        {E::at("a", E::PatternGaveUp{"(a+)+$", "aaab"}),
         "'a" + pointer + "The regular expression '(a+)+$' took too long to match the key 'aaab'"},
        {E::at("a", E::SliceOutOfBounds{"[1:5]", 3}),
         "'a" + pointer + "Slice [1:5] out of bounds to slice the array with 3 elements"},
        {E::at("a", E::NotSliceable{}), "'a" + pointer + "The value cannot be sliced as it is not an array"},
        {E::at("a", E::CountNotLast{}),
         "'a" + pointer + "The count [#] can only be the last element of the path"},
        {E::at("a", E::NotCountable{}),
         "'a" + pointer + "The value cannot be counted as it is not an array or a dictionary"},
        {E::at("a", E::KeysOfNonDictionary{}),
         "'a" + pointer + "The keys cannot be listed as the value is not a dictionary"},
        {E::at("a", E::NotFilterable{}),
         "'a" + pointer + "The value cannot be filtered with a regular expression as it is not a dictionary"},
        {E::at("a", E::NotASingleValue{"a Boolean"}),
         "'a" + pointer + "The value is not a single value but a Boolean"},
    };
    for (const auto& [error, text] : rows) {
        EXPECT_EQ(error.description(), text);
    }
}

TEST(HTTPMethod, IsMadeFromItsExactWireTextOnly) {
    for (const HTTPMethod method :
         {HTTPMethod::get, HTTPMethod::post, HTTPMethod::put, HTTPMethod::delete_}) {
        // The way to text and back has to end at the same method, so the two conversions cannot
        // drift apart unnoticed.
        EXPECT_EQ(httpMethod(wireText(method)), method);
    }
    // The enumerator ends in an underscore because delete is a C++ keyword; the underscore must
    // not reach the wire.
    EXPECT_EQ(wireText(HTTPMethod::delete_), "DELETE");
    // Nothing is trimmed or case-folded: "GET " fails for its trailing space and "get" for its
    // case.
    for (const char* text : {"get", "Post", "PATCH", "", "GET "}) {
        EXPECT_EQ(httpMethod(text), std::nullopt) << text;
    }
    EXPECT_EQ(format("json"), Format::json);
    EXPECT_EQ(format("xml"), Format::xml);
    EXPECT_EQ(format("JSON"), std::nullopt);
}

TEST(RequestHeader, GivesTheFieldNameAndValueOfEachCase) {
    // Each row holds the header, its field name and its value. For an authorization the value is
    // the scheme word, one space and the credential.
    const std::vector<std::tuple<RequestHeader, std::string, std::string>> rows{
        {RequestHeader::accept(Format::json), "Accept", "application/json"},
        {RequestHeader::contentType(Format::xml), "Content-Type", "application/xml"},
        {RequestHeader::authorization(Authorization::basic("dXNlcjpwYXNz")), "Authorization",
         "Basic dXNlcjpwYXNz"},
        {RequestHeader::authorization(Authorization::bearerToken("abc")), "Authorization", "Bearer abc"},
        // The credential is used as given, never encoded here.
        {RequestHeader::authorization(Authorization::basic("user:pass")), "Authorization", "Basic user:pass"},
        {RequestHeader::generic("aw-tenant-code", "KEY"), "aw-tenant-code", "KEY"},
    };
    for (const auto& [header, name, value] : rows) {
        EXPECT_EQ(header.fieldName(), name);
        EXPECT_EQ(header.fieldValue(), value);
    }
}

} // namespace
} // namespace vestril::api::test
