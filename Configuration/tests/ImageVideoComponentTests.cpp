/*
 * Checks how image and video dictionaries are decoded, which address sets are accepted, and what
 * is written back. Dictionaries go through decodeKind, and the tests then compare the raw value of
 * each key, the address chosen per appearance, or the exact error text. Image addresses are
 * optional and depend on one another, while a video must have its URL. Raw values keep what the
 * dictionary gave. Placeholders are filled later, when a value is read with the fillers, so
 * variables may change between two reads of one component.
 */
#include "ComponentTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vestril::config::test {
namespace {

using Appearance = ImageComponent::Appearance;

// Turns an optional address into optional text so that it can be compared with the expected
// strings in the rows. The explicit std::optional around the text is needed because a plain string
// and std::nullopt have no common type for the conditional operator.
std::optional<std::string> addressText(const std::optional<Url>& address) {
    return address ? std::optional(address->absoluteString()) : std::nullopt;
}

// ---- The three image addresses ----

struct ImageAddressRow {
    const char* what;
    PlistValue component;
    // Expected raw values of the three keys. std::nullopt means the key was not given and must
    // read as empty, even when another address could stand in for it.
    std::optional<std::string> url, lightModeURL, darkModeURL;
    std::string lightRead, darkRead; // modeAdaptiveURL under each appearance
};

class ImageAddresses : public testing::TestWithParam<ImageAddressRow> {};

// The fallback belongs to modeAdaptiveURL and not to the keys. With "URL" alone, lightModeURL and
// darkModeURL stay empty, yet both appearances read the address of "URL".
TEST_P(ImageAddresses, AcceptTheThreeValidSetsAndFallBackToURL) {
    const ImageAddressRow& row = GetParam();
    const auto image = decodeKind<ImageComponent>(row.component);
    EXPECT_EQ(addressText(image.url->rawValue()), row.url) << row.what;
    EXPECT_EQ(addressText(image.lightModeURL->rawValue()), row.lightModeURL) << row.what;
    EXPECT_EQ(addressText(image.darkModeURL->rawValue()), row.darkModeURL) << row.what;
    EXPECT_EQ(addressText(image.modeAdaptiveURL(Appearance::light)), row.lightRead) << row.what;
    EXPECT_EQ(addressText(image.modeAdaptiveURL(Appearance::dark)), row.darkRead) << row.what;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ImageAddresses,
    testing::Values(
        ImageAddressRow{"\"URL\" alone",
                        dictionaryOf({{"Type", "Image"}, {"URL", "https://example.com/logo.png"}}),
                        "https://example.com/logo.png", std::nullopt, std::nullopt,
                        "https://example.com/logo.png", "https://example.com/logo.png"},
        ImageAddressRow{
            "both appearances without \"URL\"",
            dictionaryOf({{"Type", "Image"}, {"LightModeURL", "/light.png"}, {"DarkModeURL", "/dark.png"}}),
            std::nullopt, "file:///light.png", "file:///dark.png", "file:///light.png", "file:///dark.png"},
        ImageAddressRow{"all three",
                        dictionaryOf({{"Type", "Image"},
                                      {"URL", "/any.png"},
                                      {"LightModeURL", "/light.png"},
                                      {"DarkModeURL", "/dark.png"}}),
                        "file:///any.png", "file:///light.png", "file:///dark.png", "file:///light.png",
                        "file:///dark.png"}),
    rowName);

TEST(ImageComponent, WithOnlyURLKeepsItsOtherDefaults) {
    const auto image = decodeKind<ImageComponent>(dictionaryOf({{"Type", "Image"}, {"URL", "/logo.png"}}));
    // An absent height stays empty instead of becoming 0, so a missing height can be told from a
    // given one.
    EXPECT_EQ(image.height->rawValue(), std::nullopt);
    EXPECT_FALSE(image.shouldFillSpace->rawValue());

    const auto sized = decodeKind<ImageComponent>(
        dictionaryOf({{"Type", "Image"}, {"URL", "/logo.png"}, {"Height", 120}, {"ShouldFillSpace", true}}));
    // The dictionary holds the integer 120, and the key reads it as the real 120.0.
    EXPECT_EQ(sized.height->rawValue(), 120.0);
    EXPECT_TRUE(sized.shouldFillSpace->rawValue());
}

// Constructing an image directly skips the address checks that decoding makes. Reading an address
// must then give nothing instead of failing, and encoding must leave out keys that still have
// their defaults.
TEST(ImageComponent, NeverDecodedHasNoAddressForEitherAppearance) {
    const ImageComponent image;
    EXPECT_EQ(image.modeAdaptiveURL(Appearance::light), std::nullopt);
    EXPECT_EQ(image.modeAdaptiveURL(Appearance::dark), std::nullopt);
    EXPECT_EQ(ImageComponent::encode(image, Encoder()), dictionaryOf({})) << "no key is required or set";
}

// One appearance without the other breaks two rules at once; either message may be the one.
TEST(ImageComponent, WithOnlyOneAppearanceAddressFailsNamingAMissingKey) {
    // "LightModeURL" alone breaks the rule that "URL" must be there when one of the pair is
    // missing, and also the rule that the light address needs the dark one. Accepting both texts
    // keeps the test independent of the order in which the rules are checked.
    const std::string message =
        componentErrorOf(dictionaryOf({{"Type", "Image"}, {"LightModeURL", "/light.png"}}));
    EXPECT_TRUE(message == "Decoding error at '" + atComponent +
                               "'. The key URL is required when one of the following keys is missing: "
                               "[\"LightModeURL\", \"DarkModeURL\"]." ||
                message ==
                    "Decoding error at '" + atComponent +
                        "'. The key 'DarkModeURL' is required when the key(s) '[\"LightModeURL\"]' is/are "
                        "specified.")
        << message;
}

// These rows join the ComponentDecodingFailure suite under their own prefix, which GoogleTest
// needs to be different from other prefixes for that suite, such as Choice. In the two rows that
// give "URL" and one appearance, "URL" already satisfies the first rule. The pair rule is then the
// one left to fail, so the message can be matched exactly. Errors in a value name the key in the
// path, as in ".Height", while errors between keys name the component.
INSTANTIATE_TEST_SUITE_P(
    ImageVideo, ComponentDecodingFailure,
    testing::Values(
        ErrorRow{"an image without any address", dictionaryOf({{"Type", "Image"}, {"Height", 40}}),
                 "Decoding error at '" + atComponent +
                     "'. The key URL is required when one of the following keys is missing: "
                     "[\"LightModeURL\", \"DarkModeURL\"]."},
        ErrorRow{"an image with \"URL\" and the light address only",
                 dictionaryOf({{"Type", "Image"}, {"URL", "/any.png"}, {"LightModeURL", "/light.png"}}),
                 "Decoding error at '" + atComponent +
                     "'. The key 'DarkModeURL' is required when the key(s) '[\"LightModeURL\"]' is/are "
                     "specified."},
        ErrorRow{"an image with \"URL\" and the dark address only",
                 dictionaryOf({{"Type", "Image"}, {"URL", "/any.png"}, {"DarkModeURL", "/dark.png"}}),
                 "Decoding error at '" + atComponent +
                     "'. The key 'LightModeURL' is required when the key(s) '[\"DarkModeURL\"]' is/are "
                     "specified."},
        ErrorRow{"an image height given as a text",
                 dictionaryOf({{"Type", "Image"}, {"URL", "/any.png"}, {"Height", "tall"}}),
                 "Decoding error at '" + atComponent + ".Height'. " + wrongFormat +
                     "\nExpected type: real (number)."},
        ErrorRow{"a video without \"URL\"", dictionaryOf({{"Type", "Video"}, {"AutomaticStart", true}}),
                 "Missing required key 'URL' at '" + atComponent + "'."},
        ErrorRow{"a video switch given as a text",
                 dictionaryOf({{"Type", "Video"}, {"URL", "/intro.mp4"}, {"IsMuted", "yes"}}),
                 "Decoding error at '" + atComponent + ".IsMuted'. " + wrongFormat +
                     "\nExpected type: bool."}),
    rowName);

// ---- Video ----

TEST(VideoComponent, WithOnlyURLHasEverySwitchOffAndNoHeight) {
    const auto video =
        decodeKind<VideoComponent>(dictionaryOf({{"Type", "Video"}, {"URL", "https://vimeo.com/76979871"}}));
    EXPECT_EQ(video.url->rawValue().absoluteString(), "https://vimeo.com/76979871");
    EXPECT_EQ(video.height->rawValue(), std::nullopt);
    EXPECT_FALSE(video.hideControls->rawValue());
    EXPECT_FALSE(video.automaticStart->rawValue());
    EXPECT_FALSE(video.repeat->rawValue());
    EXPECT_FALSE(video.isMuted->rawValue());
    EXPECT_FALSE(video.shouldFillSpace->rawValue());
    // The video address is not optional, so an undecoded item needs some value, and that is the
    // root directory as a file address.
    EXPECT_EQ(VideoComponent().url->rawValue(), Url::fileUrl("/")) << "the default of an item never decoded";
}

// The first half gives all the keys, with "Repeat" explicitly false, to show that given values are
// read as they stand. The second half gives few keys to show what encoding leaves out.
TEST(VideoComponent, WritesURLAndExactlyTheKeysTheFileGave) {
    const auto video = decodeKind<VideoComponent>(dictionaryOf({{"Type", "Video"},
                                                                {"URL", "/intro.mp4"},
                                                                {"Height", 300},
                                                                {"HideControls", true},
                                                                {"AutomaticStart", true},
                                                                {"Repeat", false},
                                                                {"IsMuted", true},
                                                                {"ShouldFillSpace", true}}));
    EXPECT_EQ(video.height->rawValue(), 300.0);
    EXPECT_TRUE(video.hideControls->rawValue());
    EXPECT_TRUE(video.automaticStart->rawValue());
    EXPECT_FALSE(video.repeat->rawValue());
    EXPECT_TRUE(video.isMuted->rawValue());
    EXPECT_TRUE(video.shouldFillSpace->rawValue());

    const auto plain = decodeKind<VideoComponent>(
        dictionaryOf({{"Type", "Video"}, {"URL", "/intro.mp4"}, {"Repeat", true}}));
    EXPECT_EQ(VideoComponent::encode(plain, Encoder()),
              dictionaryOf({{"URL", "file:///intro.mp4"}, {"Repeat", true}}));
}

// ---- Addresses ----

struct AddressRow {
    const char* written;
    const char* address;
    // GoogleTest finds this overload through the row's type and prints the written address for a
    // row in its messages.
    friend void PrintTo(const AddressRow& row, std::ostream* out) { *out << row.written; }
};

class ComponentAddresses : public testing::TestWithParam<AddressRow> {};

// The same text is decoded as a video address and as an image address, so the two kinds cannot
// drift apart in how they interpret it.
TEST_P(ComponentAddresses, FollowTheAddressRule) {
    const auto video =
        decodeKind<VideoComponent>(dictionaryOf({{"Type", "Video"}, {"URL", GetParam().written}}));
    EXPECT_EQ(video.url->rawValue().absoluteString(), GetParam().address) << GetParam().written;
    const auto image =
        decodeKind<ImageComponent>(dictionaryOf({{"Type", "Image"}, {"URL", GetParam().written}}));
    EXPECT_EQ(addressText(image.url->rawValue()), GetParam().address) << GetParam().written;
}

// A path without a leading slash is taken from the root: "media/intro.mp4" gives the same kind of
// address as an absolute path. In a web address the space is escaped as "%20", and the scheme is
// kept.
INSTANTIATE_TEST_SUITE_P(
    Rows, ComponentAddresses,
    testing::Values(AddressRow{"media/intro.mp4", "file:///media/intro.mp4"},
                    AddressRow{"/Library/Media/intro.mp4", "file:///Library/Media/intro.mp4"},
                    AddressRow{"https://example.com/my video.mp4", "https://example.com/my%20video.mp4"}),
    rowName);

using ImageVideoPlaceholders = ComponentPlaceholderReads;

TEST_F(ImageVideoPlaceholders, AreFilledAtEachReadOfAnAddress) {
    const auto image = decodeKind<ImageComponent>(
        dictionaryOf({{"Type", "Image"}, {"URL", "https://example.com/${THEME}/logo.png"}}));
    // The variable gets its value after the image was decoded, so the filled address below can
    // only come from the read itself.
    setVariable("THEME", "blue");
    EXPECT_EQ(addressText(image.url->wrappedValue(fillers)), "https://example.com/blue/logo.png");
    // The dark appearance has no address of its own here, so this covers the fallback to "URL" and
    // the filling together.
    EXPECT_EQ(addressText(image.modeAdaptiveURL(Appearance::dark, fillers)),
              "https://example.com/blue/logo.png");
    // Changing the variable without decoding again must change the next read. A filled address
    // cached inside the key would still say "blue".
    setVariable("THEME", "green");
    EXPECT_EQ(addressText(image.url->wrappedValue(fillers)), "https://example.com/green/logo.png");

    const auto video = decodeKind<VideoComponent>(
        dictionaryOf({{"Type", "Video"}, {"URL", "https://example.com/${THEME}.mp4"}}));
    EXPECT_EQ(video.url->wrappedValue(fillers).absoluteString(), "https://example.com/green.mp4");
}

} // namespace
} // namespace vestril::config::test
