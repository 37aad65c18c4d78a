/*
 * Checks Url as a general address type and urlFromConfigurationText, which makes a Url from
 * whatever text a configuration holds. A text that forms an address with a scheme, once some
 * characters are escaped, stays that address, and other texts become file addresses below the
 * root. Tables of texts with their expected parts carry most of the checks, and the rest covers
 * percent encoding, file addresses and the character set used for escaping.
 */
#include "Configuration/Coding/ConfigurationUrl.h"
#include "Foundation/Url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vestril::config {
namespace {

struct AddressCase {
    std::string text;
    std::string absoluteText;
    bool isFile;
};

TEST(UrlFromConfigurationText, AddressOfEachText) {
    // Some texts only look like addresses. "C:\\logo.png" has a backslash, which no address
    // allows, and "12:30" starts with a digit, which no scheme may, so both are taken as paths.
    const std::vector<AddressCase> cases{
        {"https://example.com/logo.png", "https://example.com/logo.png", false},
        {"https://host/${NAME}/x", "https://host/%24%7BNAME%7D/x", false},
        {"https://host/a b", "https://host/a%20b", false},
        {"https://host/?q=${Q}#top", "https://host/?q=%24%7BQ%7D#top", false},
        {"file:///tmp/${FILE}.png", "file:///tmp/%24%7BFILE%7D.png", true},
        {"mailto:it@example.com", "mailto:it@example.com", false},
        {"https://host/%41", "https://host/%41", false},
        {"https://h\xC3\xA9te/caf\xC3\xA9", "https://h%C3%A9te/caf%C3%A9", false},
        {"Library/logo.png", "file:///Library/logo.png", true},
        {"/Library/logo.png", "file:///Library/logo.png", true},
        {"/path with blank/a.png", "file:///path%20with%20blank/a.png", true},
        {"/tmp/${USER_NAME}.log", "file:///tmp/$%7BUSER_NAME%7D.log", true},
        {"", "file:///", true},
        {"/", "file:///", true},
        {"Library/", "file:///Library/", true},
        // A percent sign that starts no escape makes no address: the text is a path.
        {"https://host/100%", "file:///https://host/100%25", true},
        {"C:\\logo.png", "file:///C:%5Clogo.png", true},
        {"12:30", "file:///12:30", true},
        {"/caf\xC3\xA9.png", "file:///caf%C3%A9.png", true},
    };
    for (const auto& c : cases) {
        const Url url = urlFromConfigurationText(c.text);
        EXPECT_EQ(url.absoluteString(), c.absoluteText) << "text: " << c.text;
        EXPECT_EQ(url.isFileUrl(), c.isFile) << "text: " << c.text;
    }
}

// The path comes back decoded, so placeholders can still be found in it after the address was
// built. The single percent sign survives because it was escaped first.
TEST(UrlFromConfigurationText, FileAddressGivesBackTheUnencodedPath) {
    EXPECT_EQ(urlFromConfigurationText("/path with blank/${X}%").path(), "/path with blank/${X}%");
    EXPECT_EQ(urlFromConfigurationText("https://host/${NAME}").path(), "/${NAME}");
}

// The count proves that no other byte is left out. The bytes of é are in the set too, so their
// escaping in the rows above is not this set's doing.
TEST(UrlFromConfigurationText, CharacterSetLeavesAllButBlankDollarAndBraces) {
    const auto& set = urlTextCharacterSet();
    for (const char c : {' ', '$', '{', '}'}) {
        EXPECT_FALSE(set.test(static_cast<unsigned char>(c))) << c;
    }
    EXPECT_EQ(set.count(), 256u - 4u);
}

// For a refused text only the valid flag is compared; the other fields are fillers.
struct ParseCase {
    std::string text;
    bool valid;
    std::optional<std::string> scheme;
    std::optional<std::string> host;
    std::string path;
};

TEST(Url, ParsesAfterRfc3986) {
    // "1abc:x" fails both ways: a scheme must start with a letter, and the first segment of a
    // relative path may not contain a colon.
    const std::vector<ParseCase> cases{
        {"https://user:pw@example.com:8443/a/b?x=1#f", true, "https", "example.com", "/a/b"},
        {"HTTP://EXAMPLE.COM", true, "HTTP", "EXAMPLE.COM", ""},
        {"http://[::1]:80/", true, "http", "[::1]", "/"},
        {"http://[v1.x]/", true, "http", "[v1.x]", "/"},
        {"urn:isbn:0451450523", true, "urn", std::nullopt, "isbn:0451450523"},
        {"a+b.c-d:rest", true, "a+b.c-d", std::nullopt, "rest"},
        {"relative/path", true, std::nullopt, std::nullopt, "relative/path"},
        {"//host/path", true, std::nullopt, "host", "/path"},
        {"", true, std::nullopt, std::nullopt, ""},
        {"https://host/a b", false, {}, {}, ""},
        {"https://host/%zz", false, {}, {}, ""},
        {"https://host/%4", false, {}, {}, ""},
        {"https://host:80a/", false, {}, {}, ""},
        {"https://[::1/", false, {}, {}, ""},
        {"https://ho<st/", false, {}, {}, ""},
        {"https://host/#a#b", false, {}, {}, ""},
        {"1abc:x", false, {}, {}, ""},
        {"https://host/{x}", false, {}, {}, ""},
    };
    for (const auto& c : cases) {
        const auto url = Url::parse(c.text);
        ASSERT_EQ(url.has_value(), c.valid) << c.text;
        if (!url) {
            continue;
        }
        EXPECT_EQ(url->scheme(), c.scheme) << c.text;
        EXPECT_EQ(url->host(), c.host) << c.text;
        EXPECT_EQ(url->percentEncodedPath(), c.path) << c.text;
        EXPECT_EQ(url->absoluteString(), c.text) << c.text;
    }
    // The same text as the first row, which the loop has already asserted to parse. The port is
    // kept as text, not as a number.
    const auto full = Url::parse("https://user:pw@example.com:8443/a/b?x=1#f");
    EXPECT_EQ(full->userInfo(), "user:pw");
    EXPECT_EQ(full->port(), "8443");
    EXPECT_EQ(full->query(), "x=1");
    EXPECT_EQ(full->fragment(), "f");
}

// Encoding works on UTF-8 bytes, so é becomes two escapes, and the percent sign is escaped as
// well. Encoding a text twice therefore changes it again.
TEST(Url, PercentEncodingRoundTrip) {
    EXPECT_EQ(Url::percentEncode("a b/\xC3\xA9%", Url::pathAllowed()), "a%20b/%C3%A9%25");
    EXPECT_EQ(Url::percentDecode("a%20b/%C3%A9%25"), "a b/\xC3\xA9%");
    // A broken escape stays as it is.
    EXPECT_EQ(Url::percentDecode("100%"), "100%");
    EXPECT_EQ(Url::percentDecode("%g1%4"), "%g1%4");
}

// A relative path gets a leading slash. The scheme is compared without regard to case but as a
// whole, so "files" is no file address.
TEST(Url, FileAddress) {
    EXPECT_EQ(Url::fileUrl("/a b/c").absoluteString(), "file:///a%20b/c");
    EXPECT_EQ(Url::fileUrl("relative").absoluteString(), "file:///relative");
    EXPECT_TRUE(Url::fileUrl("/x").isFileUrl());
    EXPECT_TRUE(Url::parse("FILE:///x")->isFileUrl());
    EXPECT_FALSE(Url::parse("files:///x")->isFileUrl());
    EXPECT_EQ(Url::fileUrl("/a b"), *Url::parse("file:///a%20b"));
}

} // namespace
} // namespace vestril::config
