/*
 * Follows a request from a manager's settings to its sendable form, and an answer from its raw
 * parts to a result. A manager combines its base address, headers, parameters and body into a
 * Request, makeURLRequest() turns that into a final address and joined header fields, and
 * answerResult() weighs bytes, response and transport error. Each stage works on plain values
 * without a connection. Managers keep state and gather headers with each format set, so a test
 * creates its own.
 */
#include "RequestManagers/DeviceManagementRequestManagers.h"
#include "RequestManagers/JamfProRequestManager.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vestril::api::test {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Reduces typed headers to names and values, the same shape that makeURLRequest() gives in
// headerFields, so one kind of expectation serves both stages.
Fields fieldsOf(const std::vector<RequestHeader>& headers) {
    Fields fields;
    for (const RequestHeader& header : headers) {
        fields.emplace_back(header.fieldName(), header.fieldValue());
    }
    return fields;
}

// The format and the header are stored apart: clearing the encoding format empties the first but
// leaves the Content-Type already added. The manager's list keeps both Accept entries; they are
// merged only when the URL request is made.
TEST(RequestManager, WritingAFormatAppendsItsHeaderEveryTimeAndNeverRemovesOne) {
    RequestManager manager(std::nullopt);
    manager.setDecodingFormat(Format::json);
    manager.setDecodingFormat(Format::json);
    manager.setEncodingFormat(Format::json);
    manager.setEncodingFormat(std::nullopt);
    EXPECT_EQ(manager.encodingFormat(), std::nullopt);
    EXPECT_EQ(fieldsOf(manager.headers()), (Fields{{"Accept", "application/json"},
                                                   {"Accept", "application/json"},
                                                   {"Content-Type", "application/json"}}));

    // Twice the same field goes out as one, its values joined in order.
    Request request = *manager.request("https://example.org/a");
    EXPECT_EQ(makeURLRequest(request)->headerFields, (Fields{{"Accept", "application/json, application/json"},
                                                             {"Content-Type", "application/json"}}));
}

// Both Jamf managers send XML but ask for JSON, while the others use JSON both ways. The
// credential text follows "Basic " unchanged, so it has to be passed in already encoded.
TEST(RequestManager, EachKindPresetsItsHeadersInOrder) {
    const Url base = address("https://mdm.example.org/api");
    const std::vector<std::pair<std::shared_ptr<RequestManager>, Fields>> rows{
        {std::make_shared<DirectRequestManager>(),
         {{"Content-Type", "application/json"}, {"Accept", "application/json"}}},
        {std::make_shared<AirwatchRequestManager>(base, "Y3JlZA==", "TENANT"),
         {{"Authorization", "Basic Y3JlZA=="},
          {"aw-tenant-code", "TENANT"},
          {"Content-Type", "application/json"},
          {"Accept", "application/json"}}},
        {std::make_shared<JamfRequestManager>(base, "Y3JlZA=="),
         {{"Authorization", "Basic Y3JlZA=="},
          {"Content-Type", "application/xml"},
          {"Accept", "application/json"}}},
        {std::make_shared<JamfProRequestManager>(base, "Y3JlZA=="),
         {{"Authorization", "Basic Y3JlZA=="},
          {"Content-Type", "application/xml"},
          {"Accept", "application/json"}}},
    };
    for (const auto& [manager, fields] : rows) {
        EXPECT_EQ(fieldsOf(manager->headers()), fields);
    }
    // These indexes follow the order of the table: 0 is the direct manager and 2 the Jamf one. A
    // row inserted before them would shift the checks to another manager.
    EXPECT_EQ(rows[0].first->baseURL(), std::nullopt);
    EXPECT_EQ(rows[2].first->encodingFormat(), Format::xml);
    EXPECT_EQ(rows[2].first->decodingFormat(), Format::json);
}

struct EndpointRow {
    std::optional<std::string> base;
    std::string endpoint;
    std::string address;
};

// One slash separates base and endpoint, whether neither, one or both bring it, and an empty
// endpoint adds none. Characters that would end the path are encoded, so "?" becomes %3F and "#"
// becomes %23. Without a base the endpoint is read as a whole address, and its query survives.
TEST(RequestManager, AppendsTheEndpointToTheBaseAddressAsPath) {
    const std::vector<EndpointRow> rows{
        {"https://h.example/JSSResource", "computers/id/7", "https://h.example/JSSResource/computers/id/7"},
        {"https://h.example/JSSResource/", "computers/id/7", "https://h.example/JSSResource/computers/id/7"},
        {"https://h.example/JSSResource/", "/computers", "https://h.example/JSSResource/computers"},
        {"https://h.example", "computers", "https://h.example/computers"},
        {"https://h.example/api", "", "https://h.example/api"},
        // Written in the endpoint, a query and a fragment stay path: parameters make the query.
        {"https://h.example/api", "users?name=a b#top", "https://h.example/api/users%3Fname=a%20b%23top"},
        {"https://h.example/api", "50%", "https://h.example/api/50%25"},
        {std::nullopt, "https://h.example/a/b?old=1", "https://h.example/a/b?old=1"},
    };
    for (const auto& row : rows) {
        RequestManager manager(row.base ? std::optional(address(*row.base)) : std::nullopt);
        const auto request = manager.request(row.endpoint);
        ASSERT_TRUE(request) << row.endpoint;
        EXPECT_EQ(request->url.absoluteString(), row.address);
    }
}

TEST(RequestManager, RefusesAnEndpointThatIsNoWholeAddressWithoutABase) {
    for (const std::string endpoint : {"not an address", "", "/relative/path", "mailto:a@b", "https://"}) {
        DirectRequestManager manager;
        testing::internal::CaptureStdout();
        const auto request = manager.request(endpoint);
        // Ends the capture before the ASSERT below, which leaves the test when it fails.
        // GoogleTest allows one capture of standard output at a time, so an open one would break
        // the next.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Invalid URL in endpoint " + endpoint + "\n");
        ASSERT_FALSE(request) << endpoint;
        EXPECT_EQ(request.error(), RequestError(InvalidURL{endpoint}));
    }
}

TEST(RequestManager, ARequestTakesTheFieldsOfItsMomentAndPassesThePlugins) {
    RequestManager manager(address("https://h.example/api"));
    manager.setDefaultMethod(HTTPMethod::put);
    OrderedDictionary<std::string> parameters;
    parameters.insertOrAssign("page", "1");
    manager.setParameters(parameters);
    manager.setBody("{}");
    // Each plugin takes the finished Request and returns the one to go on with. The first adds a
    // header and the second turns PUT into DELETE; both changes appear in the result, so a plugin
    // has to pass along what it received.
    manager.setPreProcessingPlugins({{[](Request request) {
                                          request.headers.push_back(RequestHeader::generic("X-First", "1"));
                                          return request;
                                      },
                                      [](Request request) {
                                          request.method = HTTPMethod::delete_;
                                          return request;
                                      }}});
    const Request request = *manager.request("x");
    // The request already made holds its own values, so this affects later ones only.
    manager.setDefaultMethod(HTTPMethod::post);
    EXPECT_EQ(request.method, HTTPMethod::delete_);
    EXPECT_EQ(fieldsOf(request.headers), (Fields{{"X-First", "1"}}));
    EXPECT_EQ(request.parameters, parameters);
    EXPECT_EQ(request.body, "{}");
}

// The query and the fragment of the address are dropped even when there are no parameters to
// replace them. Names and values are encoded one by one: a raw "&" or "=" would split an item, and
// many servers read a raw "+" as a space.
TEST(URLRequest, ReplacesTheQueryByTheParametersEncodedAsItems) {
    Request request(address("https://h.example/a/b?old=1#part"));
    EXPECT_EQ(makeURLRequest(request)->url, "https://h.example/a/b");
    request.parameters.insertOrAssign("name", "Jo & Al=1+2");
    request.parameters.insertOrAssign("page", "2");
    EXPECT_EQ(makeURLRequest(request)->url, "https://h.example/a/b?name=Jo%20%26%20Al%3D1%2B2&page=2");
    // Nothing here sets a time-out, so this is the default.
    EXPECT_EQ(makeURLRequest(request)->timeout, std::chrono::seconds(60));
}

// The first spelling and the first position win, and later values are appended after a comma,
// which HTTP treats as equal to repeating the field. A field with an empty value is still sent.
TEST(URLRequest, JoinsRepeatedFieldsOfAnyCaseAtTheFirstPlace) {
    Request request(address("https://h.example/"));
    request.headers = {RequestHeader::generic("X-A", "1"), RequestHeader::accept(Format::json),
                       RequestHeader::generic("x-a", "2"), RequestHeader::generic("X-B", "")};
    EXPECT_EQ(makeURLRequest(request)->headerFields,
              (Fields{{"X-A", "1, 2"}, {"Accept", "application/json"}, {"X-B", ""}}));
}

// A line break inside a value would end the field and start a new one, here "X-Admin". A null
// character in the value, or an empty name or one with a space or a colon, is refused as well. The
// whole request fails rather than going out without the field, and the error gives the name but
// not the value.
TEST(URLRequest, RefusesAHeaderThatWouldSplitOnTheWire) {
    for (const auto& [name, value] : Fields{{"X-Note", "a\r\nX-Admin: yes"},
                                            {"X-Note", std::string("a\0b", 3)},
                                            {"X Note", "a"},
                                            {"", "a"},
                                            {"X-Note:", "a"}}) {
        Request request(address("https://h.example/"));
        request.headers = {RequestHeader::generic(name, value)};
        const auto urlRequest = makeURLRequest(request);
        ASSERT_FALSE(urlRequest) << name;
        EXPECT_EQ(urlRequest.error(), RequestError(InvalidHeaderField{name}));
    }
}

struct AnswerRow {
    std::string name;
    // No bytes at all differs from an empty body: with status 204, "" stays an empty result, while
    // std::nullopt is replaced by a text.
    std::optional<Data> data;
    std::optional<HTTPResponse> response;
    std::optional<TransportError> error;
    std::string expected;
};

// The response is looked at first: without one the error is the same fixed text, whether bytes or
// a time-out came along. Next comes the status, so 401 is an error although it has a body. For a
// 2xx status any bytes are the result; without bytes the transport error decides, and without that
// the description of the status is returned as the bytes.
TEST(Answer, DecidesTheResultFromBytesAnswerAndTransportError) {
    const TransportError timeout{28, "Operation timed out"};
    const std::vector<AnswerRow> rows{
        {"bytes", "{}", HTTPResponse{200}, std::nullopt, "bytes: {}"},
        {"empty body", "", HTTPResponse{204}, std::nullopt, "bytes: "},
        {"no answer", std::nullopt, std::nullopt, timeout, "error: Response not HTTP Response"},
        {"no answer, bytes", "x", std::nullopt, std::nullopt, "error: Response not HTTP Response"},
        {"error status", "denied", HTTPResponse{401}, std::nullopt, "error: Status code 401: Unauthorized"},
        {"304", std::nullopt, HTTPResponse{304}, std::nullopt,
         "error: Status code 304: Unreferenced network error"},
        {"2xx cut short", std::nullopt, HTTPResponse{200}, timeout, "error: Operation timed out"},
        {"2xx with nothing", std::nullopt, HTTPResponse{204}, std::nullopt,
         "bytes: Status code 204: Success and no content"},
    };
    for (const auto& row : rows) {
        // The "bytes: " or "error: " in front tells success from failure, which matters for 204,
        // where a status text is a success.
        EXPECT_EQ(describe(answerResult(row.data, row.response, row.error)), row.expected) << row.name;
    }
}

} // namespace
} // namespace vestril::api::test
