/*
 * Checks the step from an answered request to the one that follows it: a request, a status and a
 * location go in, and a new request or nothing comes out, without any connection. Every row starts
 * from a fresh copy of the same PUT, whose fields mix credentials with harmless ones. The cases
 * cover which answers are followed, what happens to method and body, and which fields survive a
 * change of origin.
 */
#include "RequestManagers/Redirect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vestril::api {
namespace {

// The order of the fields matters, as the tests compare the names of the next request as a list.
// "accept" is in lower case, which HTTP allows, and has to come back spelled that way.
URLRequest signedPut() {
    URLRequest request;
    request.url = "https://mdm.example.com/api/devices";
    request.method = "PUT";
    request.headerFields = {{"Authorization", "Basic Y3JlZA=="},
                            {"aw-tenant-code", "key"},
                            {"Content-Type", "application/json"},
                            {"Cookie", "a=b"},
                            {"X-Api-Key", "k3y"},
                            {"accept", "application/json"},
                            {"User-Agent", "Vestril"}};
    request.body = "{}";
    return request;
}

std::vector<std::string> fieldNames(const URLRequest& request) {
    std::vector<std::string> names;
    for (const auto& field : request.headerFields) {
        names.push_back(field.first);
    }
    return names;
}

TEST(Redirect, FollowsOnlyRedirectStatusesToHttpAddresses) {
    const struct {
        long status;
        std::string location;
        bool followed;
    } rows[] = {
        {200, "https://mdm.example.com/other", false}, {304, "https://mdm.example.com/other", false},
        {300, "https://mdm.example.com/other", false}, {302, "file:///etc/passwd", false},
        {302, "ftp://mdm.example.com/x", false},       {302, "/relative", false},
        {301, "https://mdm.example.com/other", true},  {308, "HTTP://mdm.example.com/other", true},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(redirectedRequest(signedPut(), row.status, row.location).has_value(), row.followed)
            << row.status << " " << row.location;
    }
}

// Content-Type describes the body, so it goes when the change to GET drops the body. HEAD stays
// HEAD even after 303, since a GET would ask for content the first request did not want, and its
// Content-Type stays too.
TEST(Redirect, OnlyA303OrAPostAfter301Or302BecomesAGetWithoutBody) {
    const struct {
        std::string method;
        long status;
        std::string expectedMethod;
        bool keepsBody;
        bool keepsContentType;
    } rows[] = {
        {"PUT", 303, "GET", false, false},  {"POST", 302, "GET", false, false},
        {"POST", 301, "GET", false, false}, {"PUT", 302, "PUT", true, true},
        {"POST", 307, "POST", true, true},  {"POST", 308, "POST", true, true},
        {"HEAD", 303, "HEAD", false, true},
    };
    for (const auto& row : rows) {
        URLRequest request = signedPut();
        request.method = row.method;
        // signedPut() brings a body that a HEAD request would not have. With it removed, the row
        // checks that none appears.
        if (row.method == "HEAD") {
            request.body.reset();
        }
        const auto next = redirectedRequest(request, row.status, "https://mdm.example.com/next");
        ASSERT_TRUE(next) << row.method << " " << row.status;
        EXPECT_EQ(next->url, "https://mdm.example.com/next");
        EXPECT_EQ(next->method, row.expectedMethod) << row.method << " " << row.status;
        EXPECT_EQ(next->body.has_value(), row.keepsBody) << row.method << " " << row.status;
        const auto names = fieldNames(*next);
        EXPECT_EQ(std::find(names.begin(), names.end(), "Content-Type") != names.end(), row.keepsContentType)
            << row.method << " " << row.status;
    }
}

// An origin is scheme, host and port together. "MDM.example.com:443" is still the same one,
// because host names ignore case and 443 is the default port of https; plain http or port 8443 on
// the same host is another.
TEST(Redirect, CredentialsStayBehindWhenTheOriginChanges) {
    const std::vector<std::string> everyField{"Authorization", "aw-tenant-code", "Content-Type", "Cookie",
                                              "X-Api-Key",     "accept",         "User-Agent"};
    // Any field but these may carry a credential, whatever its name.
    const std::vector<std::string> withoutCredentials{"Content-Type", "accept", "User-Agent"};
    const struct {
        std::string location;
        std::vector<std::string> fields;
    } rows[] = {
        {"https://mdm.example.com/next", everyField},
        {"https://MDM.example.com:443/next", everyField},
        {"https://other.example.com/next", withoutCredentials},
        {"http://mdm.example.com/next", withoutCredentials},
        {"https://mdm.example.com:8443/next", withoutCredentials},
    };
    for (const auto& row : rows) {
        // 307 keeps method and body, so any field that is missing was dropped because of the
        // origin. A 303 would take Content-Type away as well.
        const auto next = redirectedRequest(signedPut(), 307, row.location);
        ASSERT_TRUE(next) << row.location;
        EXPECT_EQ(fieldNames(*next), row.fields) << row.location;
    }
}

} // namespace
} // namespace vestril::api
