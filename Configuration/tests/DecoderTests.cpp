/*
 * Checks how property-list values become typed C++ values and back, and what errors come out on
 * the way. A Decoder pairs a value with its coding path; keyed, unkeyed and single-value
 * containers extend that path as they descend. Plain decode calls report a DecodingFailure, while
 * the WithTypeMessage variants and the URL readers turn it into a ConfigurationError that names
 * the path and the expected type. The encoding containers build the opposite tree. SampleItem and
 * KeptDecoder are small decodable types that provoke particular failures; KeptDecoder's static
 * list is the one piece of mutable state that outlives a call.
 */
#include "CodingTestPrinters.h"
#include "Configuration/Coding/Coding.h"
#include "Configuration/Coding/ConfigurationEnums.h"
#include "Foundation/PlistReader.h"
#include "Foundation/PlistWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace vestril::config {
namespace {

// The short texts that what() gives for a DecodingFailure: this one for a mismatched type or
// corrupted data, the next one for an absent key or value. The typed readers append "\nExpected
// type: ..." to them.
const std::string wrongFormat = "The data couldn't be read because it isn't in the correct format.";
const std::string missing = "The data couldn't be read because it is missing.";

// Entries go in one by one in the order written, and tests that compare key order depend on this.
PlistValue dictionaryOf(std::initializer_list<std::pair<std::string, PlistValue>> entries) {
    PlistDictionary dictionary;
    for (const auto& [key, value] : entries) {
        dictionary.insertOrAssign(key, value);
    }
    return PlistValue(dictionary);
}

PlistValue arrayOf(std::initializer_list<PlistValue> elements) {
    return PlistValue(std::vector<PlistValue>(elements));
}

// The container of a dictionary that stands at Slides[0].Containers[1].
KeyedDecodingContainer containerAtDepth(const PlistValue& dictionary) {
    // Index keys print in brackets without a dot before them, so a key "Text" read from this
    // container is reported at Slides[0].Containers[1].Text.
    return Decoder(dictionary, {ConfigCodingKey("Slides"), ConfigCodingKey::index(0),
                                ConfigCodingKey("Containers"), ConfigCodingKey::index(1)})
        .keyedContainer();
}

// Returns the error so that callers can compare case, path and text at once. An exception of
// another type is not caught and fails the calling test.
template <class T>
ConfigurationError decodingFailureOf(const KeyedDecodingContainer& container, const ConfigCodingKey& key) {
    try {
        container.decodeWithTypeMessage<T>(key);
    } catch (const ConfigurationError& error) {
        return error;
    }
    // FAIL() returns from a void function and cannot be used here. The test goes on with a
    // placeholder error, so the caller's comparison normally fails as well.
    ADD_FAILURE() << "no failure for key " << key.stringValue();
    return ConfigurationError::unexpectedError("no failure");
}

// An item that decodes itself and fails the way items do.
struct SampleItem {
    std::string text;

    static std::string simpleTypeName() { return "SampleItem"; }

    // The presence of a marker key selects the failure; its value is not read. Text is checked
    // first, so a dictionary meant to reach one of the later throws must contain Text too.
    static SampleItem decode(const Decoder& decoder) {
        const KeyedDecodingContainer container = decoder.keyedContainer();
        if (!container.contains("Text")) {
            // The path is that of the item, with the absent key named apart from it.
            throw ConfigurationError::missingValueWithPath("Text", container.codingPathText());
        }
        if (container.contains("Broken")) {
            // This is not a ConfigurationError, so a typed reader further out wraps it instead of
            // passing it on.
            throw KeyValidationError("The key Broken excludes a key specified in [\"Text\"].");
        }
        if (container.contains("Exhausted")) {
            throw std::bad_alloc();
        }
        if (container.contains("Foreign")) {
            // An int does not derive from std::exception, so a handler for std::exception does not
            // see it.
            throw 7;
        }
        return SampleItem{container.decodeWithTypeMessage<std::string>("Text")};
    }

    // The container starts at the encoder's path, so the encoded text sits below the item's own
    // position.
    static PlistValue encode(const SampleItem& item, const Encoder& encoder) {
        KeyedEncodingContainer container(encoder.codingPath());
        container.encode(item.text, "Text");
        return container.value();
    }

    // Lets whole vectors of items be compared after a round trip.
    friend bool operator==(const SampleItem&, const SampleItem&) = default;
};

TEST(KeyedDecodingContainer, KeysInFileOrderAndNestedPaths) {
    const PlistValue value = PlistReader::read(
        "<plist><dict><key>Window</key><dict><key>Title</key><string>Hi</string></dict>"
        "<key>Slides</key><array><dict/><dict><key>Text</key><string>x</string></dict></array>"
        "<key>Alpha</key><true/></dict></plist>");
    const KeyedDecodingContainer root = Decoder(value).keyedContainer();
    EXPECT_EQ(root.codingPathText(), "");
    EXPECT_TRUE(root.contains("Window"));
    // Key lookup is case-sensitive.
    EXPECT_FALSE(root.contains("window"));
    const auto keys = root.allKeys();
    ASSERT_EQ(keys.size(), 3u);
    // The order is that of the file. Sorted keys would start with Alpha.
    EXPECT_EQ(keys[0].stringValue(), "Window");
    EXPECT_EQ(keys[1].stringValue(), "Slides");
    EXPECT_EQ(keys[2].stringValue(), "Alpha");

    EXPECT_EQ(root.nestedKeyedContainer("Window").codingPathText(), "Window");
    EXPECT_EQ(root.nestedKeyedContainer("Window").decode<std::string>("Title"), "Hi");

    // Not const, because nextDecoder() moves the container on by one element with each successful
    // call.
    UnkeyedDecodingContainer slides = root.nestedUnkeyedContainer("Slides");
    EXPECT_EQ(slides.count(), 2u);
    EXPECT_EQ(slides.nextDecoder().codingPathText(), "Slides[0]");
    const Decoder second = slides.nextDecoder();
    EXPECT_EQ(second.codingPathText(), "Slides[1]");
    EXPECT_EQ(second.keyedContainer().nestedDecoder("Text").codingPathText(), "Slides[1].Text");
    EXPECT_TRUE(slides.isAtEnd());
    // Reading past the last element is a reported failure, not an out-of-range access.
    EXPECT_THROW(slides.nextDecoder(), DecodingFailure);

    // Plain calls let the raw DecodingFailure through: here for an absent key, a boolean where a
    // dictionary is needed, and a text opened as a dictionary or as an array.
    EXPECT_THROW(root.nestedDecoder("Missing"), DecodingFailure);
    EXPECT_THROW(root.nestedKeyedContainer("Alpha"), DecodingFailure);
    EXPECT_THROW(Decoder(PlistValue("text")).keyedContainer(), DecodingFailure);
    EXPECT_THROW(Decoder(PlistValue("text")).unkeyedContainer(), DecodingFailure);
}

// A value whose decoding keeps copies of its decoder, to read them after the key is gone.
struct KeptDecoder {
    // Shared by all uses of the type, so a test has to clear it before counting entries.
    static inline std::vector<Decoder> kept;

    static std::string simpleTypeName() { return "KeptDecoder"; }
    // Adds two entries per call: a copy-constructed decoder, and one that first held 0 with an
    // empty path and was then assigned over. The second shows that assignment replaces both value
    // and path.
    static KeptDecoder decode(const Decoder& decoder) {
        kept.push_back(decoder);
        Decoder assigned(PlistValue(0));
        assigned = decoder;
        kept.push_back(std::move(assigned));
        return {};
    }
    static PlistValue encode(const KeptDecoder&, const Encoder&) { return PlistValue(std::string()); }
};

TEST(KeyedDecodingContainer, ADecoderKeptPastItsReadHoldsItsWholePath) {
    // With 24 characters the key exceeds the usual small-string buffers, so its text lives on the
    // heap. A decoder that merely referred to the temporary key would then read freed memory.
    const PlistValue value = PlistReader::read("<plist><dict><key>Window</key><dict>"
                                               "<key>AKeyLongerThanASmallText</key><string>x</string>"
                                               "</dict></dict></plist>");
    const KeyedDecodingContainer window = Decoder(value).keyedContainer().nestedKeyedContainer("Window");
    KeptDecoder::kept.clear();
    // Keys made for the call alone: they are gone when the kept decoders are read.
    window.decode<KeptDecoder>(ConfigCodingKey(std::string("AKeyLongerThanASmallText")));
    EXPECT_TRUE(
        window.decodeIfPresent<KeptDecoder>(ConfigCodingKey(std::string("AKeyLongerThanASmallText"))));
    // Two reads, one by decode and one by decodeIfPresent, with two decoders kept by each.
    ASSERT_EQ(KeptDecoder::kept.size(), 4u);
    for (const Decoder& kept : KeptDecoder::kept) {
        EXPECT_EQ(kept.codingPathText(), "Window.AKeyLongerThanASmallText");
        EXPECT_EQ(kept.codingPath().back().stringValue(), "AKeyLongerThanASmallText");
        EXPECT_EQ(kept.value(), PlistValue("x"));
    }
    // Releases the kept values now instead of at program exit, and leaves the list empty for later
    // users.
    KeptDecoder::kept.clear();
}

// The position advances after a successful decode and not before. The text at index 1 is refused
// as an int, the index stays 1, and the same element can then be read as a string. Code that tries
// several types in turn depends on this.
TEST(UnkeyedDecodingContainer, FailureKeepsThePosition) {
    UnkeyedDecodingContainer container =
        Decoder(arrayOf({PlistValue(1), PlistValue("two"), PlistValue(3)}), {ConfigCodingKey("Items")})
            .unkeyedContainer();
    EXPECT_EQ(container.decode<int>(), 1);
    try {
        container.decode<int>();
        FAIL() << "no failure";
    } catch (const DecodingFailure& failure) {
        EXPECT_EQ(codingPathDescription(failure.codingPath()), "Items[1]");
    }
    EXPECT_EQ(container.currentIndex(), 1u);
    EXPECT_EQ(container.decode<std::string>(), "two");
    EXPECT_EQ(container.decode<std::int64_t>(), 3);
}

// What a key of each type accepts.
struct AcceptanceCase {
    PlistValue value;
    // In this and the following fields an empty optional means that decoding as that type must
    // throw a DecodingFailure.
    std::optional<std::int64_t> asInteger;
    std::optional<double> asReal;
    std::optional<bool> asBool;
    std::optional<std::string> asText;
};

TEST(StandardCoding, WhatEachTypeAccepts) {
    // Whole reals count as integers (2.0 gives 2), but 2.5 does not. 9223372036854775808.0 is
    // 2^63, one above the largest int64, so it is refused as an integer. The largest unsigned
    // 64-bit integer is refused there too, yet reads as a real, rounded to 2^64. Booleans and
    // numbers never stand in for each other in these rows, and texts such as "1" or "true" are not
    // parsed.
    const std::vector<AcceptanceCase> cases{
        {PlistValue(7), 7, 7.0, std::nullopt, std::nullopt},
        {PlistValue(-1), -1, -1.0, std::nullopt, std::nullopt},
        {PlistValue(2.0), 2, 2.0, std::nullopt, std::nullopt},
        {PlistValue(-3.0), -3, -3.0, std::nullopt, std::nullopt},
        {PlistValue(2.5), std::nullopt, 2.5, std::nullopt, std::nullopt},
        {PlistValue(1e300), std::nullopt, 1e300, std::nullopt, std::nullopt},
        {PlistValue(9223372036854775808.0), std::nullopt, 9223372036854775808.0, std::nullopt, std::nullopt},
        {PlistValue(std::nan("")), std::nullopt, std::nan(""), std::nullopt, std::nullopt},
        {PlistValue(PlistInteger::fromUnsigned(18446744073709551615ULL)), std::nullopt,
         18446744073709551615.0, std::nullopt, std::nullopt},
        {PlistValue(true), std::nullopt, std::nullopt, true, std::nullopt},
        {PlistValue(false), std::nullopt, std::nullopt, false, std::nullopt},
        {PlistValue("1"), std::nullopt, std::nullopt, std::nullopt, "1"},
        {PlistValue("true"), std::nullopt, std::nullopt, std::nullopt, "true"},
        {PlistValue(PlistDate{0}), std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {PlistValue(PlistData{{1}}), std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {arrayOf({PlistValue("a")}), std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {PlistValue(PlistDictionary()), std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // The value itself, as its property-list text, names a failing row.
        const std::string described = PlistWriter::toXml(c.value);
        const Decoder decoder(c.value);
        // Turns a DecodingFailure into an empty optional, so that one comparison covers both
        // outcomes. The return type is spelled out because the two return statements have
        // different types. Other exceptions pass through and fail the test.
        const auto attempt = [&](auto decode) -> decltype(std::optional(decode())) {
            try {
                return decode();
            } catch (const DecodingFailure&) {
                return std::nullopt;
            }
        };
        EXPECT_EQ(attempt([&] { return decoder.decode<std::int64_t>(); }), c.asInteger) << described;
        // The look before a decoding (a reader trying several types) never skips a real that
        // decodes as an integer, and skips every other one.
        if (c.value.asReal()) {
            EXPECT_EQ(kindMayDecodeAs<std::int64_t>(c.value), c.asInteger.has_value()) << described;
        }
        // NaN is unequal to itself, so the comparison below could not succeed. The row is left
        // here, and NaN is read as a real after the loop.
        if (c.asReal && std::isnan(*c.asReal)) {
            continue;
        }
        const auto real = attempt([&] { return decoder.decode<double>(); });
        // Presence is compared first, so a missing result is reported as such and neither optional
        // is dereferenced while empty.
        EXPECT_EQ(real.has_value(), c.asReal.has_value()) << described;
        if (real && c.asReal) {
            EXPECT_EQ(*real, *c.asReal) << described;
        }
        EXPECT_EQ(attempt([&] { return decoder.decode<bool>(); }), c.asBool) << described;
        EXPECT_EQ(attempt([&] { return decoder.decode<std::string>(); }), c.asText) << described;
    }
    EXPECT_TRUE(std::isnan(Decoder(PlistValue(std::nan(""))).decode<double>()));
}

// A value outside the target type must fail instead of wrapping: 2147483647 is the largest int and
// 2147483648 is refused, and -1 must not turn into 4294967295 as a uint32. The full unsigned
// 64-bit range is readable as uint64.
TEST(StandardCoding, NarrowIntegersCheckTheirRange) {
    EXPECT_EQ(Decoder(PlistValue(2147483647)).decode<int>(), 2147483647);
    EXPECT_THROW(Decoder(PlistValue(std::int64_t{2147483648})).decode<int>(), DecodingFailure);
    EXPECT_THROW(Decoder(PlistValue(-1)).decode<std::uint32_t>(), DecodingFailure);
    EXPECT_EQ(
        Decoder(PlistValue(PlistInteger::fromUnsigned(18446744073709551615ULL))).decode<std::uint64_t>(),
        18446744073709551615ULL);
    // The look before decoding applies the same limits to reals: 4294967295.0 is exactly the
    // largest uint32, 2147483648.0 is one above the largest int, and -1.0 is below zero.
    EXPECT_TRUE(kindMayDecodeAs<std::uint32_t>(PlistValue(4294967295.0)));
    EXPECT_FALSE(kindMayDecodeAs<int>(PlistValue(2147483648.0)));
    EXPECT_FALSE(kindMayDecodeAs<std::uint32_t>(PlistValue(-1.0)));
}

// An enumeration decodes each raw text to its own case; any other text (a case's name in
// other letters included) fails with the decoder's failure at the value's path, naming the
// enumeration.
TEST(EnumerationCoding, EachRawTextGivesItsCaseAndAnyOtherTextFails) {
    // Goes through the enumeration's own list of values, so a case added to that list is covered
    // without a change here.
    for (const EdgeItem edge : allEnumValues<EdgeItem>()) {
        EXPECT_EQ(Decoder(PlistValue(std::string(rawText(edge)))).decode<EdgeItem>(), edge);
    }
    const CodingPath path{ConfigCodingKey("Edges"), ConfigCodingKey::index(2)};
    try {
        Decoder(PlistValue("top"), path).decode<EdgeItem>();
        ADD_FAILURE() << "no failure";
    } catch (const DecodingFailure& failure) {
        // The value has the right kind, a string, but a content that matches no case. That makes
        // it corrupted data and not a type mismatch.
        EXPECT_EQ(failure.kind(), DecodingFailure::Kind::dataCorrupted);
        EXPECT_EQ(failure.codingPath(), path);
        EXPECT_EQ(failure.debugDescription(), "Cannot initialize EdgeItem from invalid String value top");
    }
}

TEST(DecodeWithTypeMessage, WrongKindNamesTheKeyPathAndTheExpectedType) {
    // Most entries hold a value that the read below refuses by kind. Ratio and Mode have an
    // acceptable kind but fail on content: 1.5 is not whole, and "Sequential" is no raw text of
    // the enumeration.
    const KeyedDecodingContainer container = containerAtDepth(dictionaryOf({
        {"Text", PlistValue(5)},
        {"Count", PlistValue("five")},
        {"Ratio", PlistValue(1.5)},
        {"Width", PlistValue(true)},
        {"Flag", PlistValue(1)},
        {"Items", arrayOf({PlistValue("a"), PlistValue(2)})},
        {"Mode", PlistValue("Sequential")},
        {"Names", PlistValue("x")},
    }));
    const std::string base = "Slides[0].Containers[1].";
    EXPECT_EQ(decodingFailureOf<std::string>(container, "Text"),
              ConfigurationError::decodingError(base + "Text", wrongFormat + "\nExpected type: string."));
    EXPECT_EQ(decodingFailureOf<std::int64_t>(container, "Count"),
              ConfigurationError::decodingError(base + "Count",
                                                wrongFormat + "\nExpected type: integer (number)."));
    // int and int64 share one type name in the message, so the width asked for does not show.
    EXPECT_EQ(decodingFailureOf<int>(container, "Ratio"),
              ConfigurationError::decodingError(base + "Ratio",
                                                wrongFormat + "\nExpected type: integer (number)."));
    EXPECT_EQ(
        decodingFailureOf<double>(container, "Width"),
        ConfigurationError::decodingError(base + "Width", wrongFormat + "\nExpected type: real (number)."));
    EXPECT_EQ(decodingFailureOf<bool>(container, "Flag"),
              ConfigurationError::decodingError(base + "Flag", wrongFormat + "\nExpected type: bool."));
    // The element's own position is not used: the path is the key being read.
    EXPECT_EQ(decodingFailureOf<std::vector<std::string>>(container, "Items"),
              ConfigurationError::decodingError(base + "Items", wrongFormat + "\nExpected type: array."));
    // For an enumeration the message also lists the accepted raw texts.
    EXPECT_EQ(decodingFailureOf<ActionSetExecutionType>(container, "Mode"),
              ConfigurationError::decodingError(
                  base + "Mode",
                  wrongFormat + "\nExpected type: string | Possible values: 'Parallel', 'Chained'."));
    using TextMap = std::map<std::string, std::string>;
    EXPECT_EQ(
        decodingFailureOf<TextMap>(container, "Names"),
        ConfigurationError::decodingError(base + "Names", wrongFormat + "\nExpected type: dictionary."));
    // The optional is looked through: the message names the type inside it.
    EXPECT_EQ(decodingFailureOf<std::optional<std::string>>(container, "Text"),
              ConfigurationError::decodingError(base + "Text", wrongFormat + "\nExpected type: string."));
    // The number 5 is no dictionary, so SampleItem fails when it opens its container, before its
    // own checks. The name in the message matches its simpleTypeName().
    EXPECT_EQ(decodingFailureOf<SampleItem>(container, "Text"),
              ConfigurationError::decodingError(base + "Text",
                                                wrongFormat + "\nExpected type: SampleItem (dictionary)."));

    // An absent key uses the same form with the other short text. The IfPresent variant returns
    // nothing for an absent key, but still throws when the key exists with a wrong value.
    EXPECT_EQ(decodingFailureOf<std::string>(container, "Missing"),
              ConfigurationError::decodingError(base + "Missing", missing + "\nExpected type: string."));
    EXPECT_EQ(container.decodeIfPresentWithTypeMessage<std::string>("Missing"), std::nullopt);
    EXPECT_THROW(container.decodeIfPresentWithTypeMessage<std::string>("Text"), ConfigurationError);
}

TEST(DecodeWithTypeMessage, ValuesOfTheRightKind) {
    // The values cover the accepted conversions: 3.0 read as an int and 2 read as a double. The
    // ${USER_NAME} marker must come out unchanged, as decoding does no substitution.
    const KeyedDecodingContainer container = containerAtDepth(dictionaryOf({
        {"Text", PlistValue("Hello ${USER_NAME}")},
        {"Count", PlistValue(3.0)},
        {"Ratio", PlistValue(2)},
        {"Mode", PlistValue("Chained")},
        {"Items", arrayOf({PlistValue("a"), PlistValue("b")})},
        {"Headers", dictionaryOf({{"Z", PlistValue("1")}, {"A", PlistValue("2")}})},
    }));
    EXPECT_EQ(container.decodeWithTypeMessage<std::string>("Text"), "Hello ${USER_NAME}");
    EXPECT_EQ(container.decodeWithTypeMessage<int>("Count"), 3);
    EXPECT_EQ(container.decodeWithTypeMessage<double>("Ratio"), 2.0);
    EXPECT_EQ(container.decodeWithTypeMessage<ActionSetExecutionType>("Mode"),
              ActionSetExecutionType::chained);
    EXPECT_EQ(container.decodeWithTypeMessage<std::vector<std::string>>("Items"),
              (std::vector<std::string>{"a", "b"}));
    // The two optional layers are separate: the outer one tells whether the key was there, the
    // inner one belongs to the requested type.
    EXPECT_EQ(container.decodeIfPresentWithTypeMessage<std::optional<std::string>>("Text"),
              std::optional<std::optional<std::string>>("Hello ${USER_NAME}"));
    const auto headers = container.decodeWithTypeMessage<OrderedDictionary<std::string>>("Headers");
    // Z stays before A, as written. A std::map would have sorted them.
    EXPECT_EQ(headers.keys(), (std::vector<std::string>{"Z", "A"}));
    // Asking for a PlistValue hands back the tree itself, so code can take a value whose shape is
    // not known beforehand.
    EXPECT_EQ(container.decodeWithTypeMessage<PlistValue>("Headers").asDictionary()->size(), 2u);
}

TEST(DecodeWithTypeMessage, ConfigurationErrorOfANestedItemPassesUnchanged) {
    const Decoder root(dictionaryOf({
        {"Slides",
         arrayOf({dictionaryOf({{"Text", PlistValue("ok")}}), dictionaryOf({{"Other", PlistValue(1)}})})},
        {"Deep", arrayOf({dictionaryOf({{"Text", PlistValue(5)}})})},
        {"Broken", dictionaryOf({{"Text", PlistValue("x")}, {"Broken", PlistValue(true)}})},
    }));
    const KeyedDecodingContainer container = root.keyedContainer();
    // The error is already a ConfigurationError, so it keeps the more exact path Slides[1] and is
    // not wrapped again at Slides.
    EXPECT_EQ(decodingFailureOf<std::vector<SampleItem>>(container, "Slides"),
              ConfigurationError::missingValueWithPath("Text", "Slides[1]"));
    // SampleItem reads Text with a typed reader, which makes the ConfigurationError at
    // Deep[0].Text; the outer read passes it on. A vector of plain strings raises a raw
    // DecodingFailure instead, which is why its error carries the array's key alone.
    EXPECT_EQ(decodingFailureOf<std::vector<SampleItem>>(container, "Deep"),
              ConfigurationError::decodingError("Deep[0].Text", wrongFormat + "\nExpected type: string."));
    // A failure of another kind is wrapped once, at the key being read, with its own text.
    EXPECT_EQ(decodingFailureOf<SampleItem>(container, "Broken"),
              ConfigurationError::decodingError("Broken",
                                                "The key Broken excludes a key specified in "
                                                "[\"Text\"].\nExpected type: SampleItem (dictionary)."));
}

// std::bad_alloc derives from std::exception, so a general handler would turn it into a decoding
// error unless it is let through first. The int has no text to wrap. Both typed readers have to
// leave both throws alone.
TEST(DecodeWithTypeMessage, AllocationFailuresAndForeignThrowsPassUnchanged) {
    const KeyedDecodingContainer container = containerAtDepth(dictionaryOf({
        {"Exhausted", dictionaryOf({{"Text", PlistValue("x")}, {"Exhausted", PlistValue(true)}})},
        {"Foreign", dictionaryOf({{"Text", PlistValue("x")}, {"Foreign", PlistValue(true)}})},
    }));
    EXPECT_THROW(container.decodeWithTypeMessage<SampleItem>("Exhausted"), std::bad_alloc);
    EXPECT_THROW(container.decodeIfPresentWithTypeMessage<SampleItem>("Exhausted"), std::bad_alloc);
    EXPECT_THROW(container.decodeWithTypeMessage<SampleItem>("Foreign"), int);
    EXPECT_THROW(container.decodeIfPresentWithTypeMessage<SampleItem>("Foreign"), int);
}

TEST(DecodeUrl, AddressesComeFromTexts) {
    const KeyedDecodingContainer container = containerAtDepth(dictionaryOf({
        {"Url", PlistValue("https://example.com/${NAME}")},
        {"Path", PlistValue("Library/logo.png")},
    }));
    // The characters $, { and } are percent-encoded as %24, %7B and %7D, so the marker survives in
    // escaped form.
    EXPECT_EQ(container.decodeURL("Url").absoluteString(), "https://example.com/%24%7BNAME%7D");
    // A text without a scheme becomes a file address, and the relative path is set below the root.
    EXPECT_EQ(container.decodeWithTypeMessage<Url>("Path").absoluteString(), "file:///Library/logo.png");
    EXPECT_EQ(container.decodeURLIfPresent("Missing"), std::nullopt);
    EXPECT_EQ(container.decodeIfPresentWithTypeMessage<Url>("Missing"), std::nullopt);
    // An optional target makes an absent key acceptable even to the reader that otherwise requires
    // one. With a plain Url the same read throws.
    EXPECT_EQ(container.decodeWithTypeMessage<std::optional<Url>>("Missing"), std::nullopt);
    EXPECT_EQ(container.decodeIfPresentWithTypeMessage<Url>("Path")->absoluteString(),
              "file:///Library/logo.png");
    // A Url read directly from a decoder follows the same rules; the space becomes %20.
    EXPECT_EQ(Decoder(PlistValue("/a b")).decode<Url>().absoluteString(), "file:///a%20b");
}

TEST(DecodeUrl, FailureCarriesTheFullPrintedForm) {
    const KeyedDecodingContainer container = containerAtDepth(dictionaryOf({{"Url", PlistValue(5)}}));
    // The closing bracket is left off on purpose. The mismatch case adds the key Url before
    // closing the list, while the absent-key case closes it at once, because that failure carries
    // the container's path and names the key separately.
    const std::string path = "[ConfigCodingKey(stringValue: \"Slides\", intValue: nil), "
                             "ConfigCodingKey(stringValue: \"Index 0\", intValue: 0), "
                             "ConfigCodingKey(stringValue: \"Containers\", intValue: nil), "
                             "ConfigCodingKey(stringValue: \"Index 1\", intValue: 1)";
    // Unlike the other typed reads, URL reads put the failure's full printed form into the error,
    // not its short text. The expected type is string, since the address is read from a text.
    EXPECT_EQ(
        decodingFailureOf<Url>(container, "Url"),
        ConfigurationError::decodingError(
            "Slides[0].Containers[1].Url",
            "typeMismatch(string, Context(codingPath: " + path +
                ", ConfigCodingKey(stringValue: \"Url\", intValue: nil)], debugDescription: \"Expected to "
                "decode string but found integer instead.\"))\nExpected type: string."));
    // The outer path still ends in the absent key, although the inner coding path stops at its
    // container.
    EXPECT_EQ(
        decodingFailureOf<Url>(container, "Missing"),
        ConfigurationError::decodingError(
            "Slides[0].Containers[1].Missing",
            "keyNotFound(ConfigCodingKey(stringValue: \"Missing\", intValue: nil), Context(codingPath: " +
                path +
                "], debugDescription: \"No value associated with key Missing.\"))\nExpected type: string."));
    EXPECT_THROW(container.decodeURLIfPresent("Url"), ConfigurationError);
}

// The four kinds share two short texts, so just the full form tells a mismatch from corrupted
// data, or an absent key from an absent value. Index keys print as "Index 2" with their number,
// and named keys print nil there.
TEST(DecodingFailure, ShortAndFullTexts) {
    const CodingPath path{ConfigCodingKey("Slides"), ConfigCodingKey::index(2)};
    const auto mismatch = DecodingFailure::typeMismatch("bool", PlistValue("x"), path);
    EXPECT_STREQ(mismatch.what(), wrongFormat.c_str());
    EXPECT_EQ(
        mismatch.fullDescription(),
        "typeMismatch(bool, Context(codingPath: [ConfigCodingKey(stringValue: \"Slides\", intValue: nil), "
        "ConfigCodingKey(stringValue: \"Index 2\", intValue: 2)], debugDescription: \"Expected to decode "
        "bool but "
        "found string instead.\"))");
    const auto keyMissing = DecodingFailure::keyNotFound("Text", {});
    EXPECT_STREQ(keyMissing.what(), missing.c_str());
    EXPECT_EQ(keyMissing.fullDescription(),
              "keyNotFound(ConfigCodingKey(stringValue: \"Text\", intValue: nil), "
              "Context(codingPath: [], debugDescription: \"No value associated with key "
              "Text.\"))");
    // Here the caller supplies the description, while the two factories above derive theirs from
    // the type and value or from the key.
    const auto valueMissing = DecodingFailure::valueNotFound("value", {}, "Unkeyed container is at end.");
    EXPECT_STREQ(valueMissing.what(), missing.c_str());
    EXPECT_EQ(
        valueMissing.fullDescription(),
        "valueNotFound(value, Context(codingPath: [], debugDescription: \"Unkeyed container is at end.\"))");
    // This form starts directly with the context, as it has no type or key to name.
    const auto corrupted =
        DecodingFailure::dataCorrupted({}, "Property list number <1.5> does not fit in integer (number).");
    EXPECT_STREQ(corrupted.what(), wrongFormat.c_str());
    EXPECT_EQ(corrupted.fullDescription(), "dataCorrupted(Context(codingPath: [], debugDescription: "
                                           "\"Property list number <1.5> does not fit in "
                                           "integer (number).\"))");
}

TEST(SingleValueDecodingContainer, TypedDecodeAtItsOwnPath) {
    const Decoder decoder(PlistValue(3), {ConfigCodingKey("ActionSets"), ConfigCodingKey::index(0),
                                          ConfigCodingKey("Triggers"), ConfigCodingKey::index(2)});
    const SingleValueDecodingContainer container = decoder.singleValueContainer();
    EXPECT_EQ(container.decodeWithTypeMessage<int>(), 3);
    try {
        container.decodeWithTypeMessage<std::string>();
        FAIL() << "no failure";
    } catch (const ConfigurationError& error) {
        // No key is being read, so the decoder's own path is used as it is, with nothing appended.
        EXPECT_EQ(error, ConfigurationError::decodingError("ActionSets[0].Triggers[2]",
                                                           wrongFormat + "\nExpected type: string."));
    }
}

TEST(Encoding, ContainersBuildTheTreeInWritingOrder) {
    KeyedEncodingContainer container({ConfigCodingKey("Window")});
    container.encode(std::string("Title"), "Zeta");
    container.encode(-1, "Alpha");
    // An empty optional writes no key at all, which is why Absent is not in the expected list; a
    // filled one writes its bare value.
    container.encode(std::optional<std::string>(), "Absent");
    container.encode(std::optional<double>(0.5), "Present");
    container.encode(std::vector<SampleItem>{{"a"}, {"b"}}, "Items");
    container.encode(urlFromConfigurationText("Library/logo.png"), "Logo");
    container.encode(ActionSetExecutionType::parallel, "Mode");
    // Writing a key again replaces the value but keeps the first position: Zeta still leads the
    // keys and now holds "Again".
    container.encode(std::string("Again"), "Zeta");
    const PlistValue value = container.value();

    const PlistDictionary& dictionary = *value.asDictionary();
    EXPECT_EQ(dictionary.keys(),
              (std::vector<std::string>{"Zeta", "Alpha", "Present", "Items", "Logo", "Mode"}));
    EXPECT_EQ(*dictionary.find("Zeta")->asString(), "Again");
    EXPECT_EQ(dictionary.find("Alpha")->asInteger()->signedValue(), -1);
    // A Url is written as its absolute address, not as the relative text it came from.
    EXPECT_EQ(*dictionary.find("Logo")->asString(), "file:///Library/logo.png");
    EXPECT_EQ(*dictionary.find("Mode")->asString(), "Parallel");

    // Reading the tree back shows that SampleItem's encode and decode agree with each other.
    const KeyedDecodingContainer decoded = Decoder(value).keyedContainer();
    EXPECT_EQ(decoded.decode<std::vector<SampleItem>>("Items"), (std::vector<SampleItem>{{"a"}, {"b"}}));
    EXPECT_EQ(decoded.decode<double>("Present"), 0.5);

    UnkeyedEncodingContainer array;
    array.encode(true);
    array.encode(PlistDate{5});
    EXPECT_EQ(array.count(), 2u);
    EXPECT_EQ(array.value(), arrayOf({PlistValue(true), PlistValue(PlistDate{5})}));

    SingleValueEncodingContainer single({ConfigCodingKey("Triggers")});
    // A single-value container has no default, so asking for its value before anything was encoded
    // fails.
    EXPECT_THROW(single.value(), EncodingFailure);
    single.encode(std::map<std::string, int>{{"b", 2}, {"a", 1}});
    // The pairs were given as b, a, but std::map iterates in sorted order, and the dictionary
    // keeps the order in which it is filled.
    EXPECT_EQ(single.value().asDictionary()->keys(), (std::vector<std::string>{"a", "b"}));
    // A lone empty optional has no key that could be left out and no value to stand for it, so
    // encoding fails.
    EXPECT_THROW(encodeValue(std::optional<int>()), EncodingFailure);
}

} // namespace
} // namespace vestril::config
