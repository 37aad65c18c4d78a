/*
 * Exercises the property list reader, the guard that checks its input and the writer, mostly
 * through whole documents. Bodies are wrapped into XML by xmlDocument, binary files come from the
 * test data, from the writer or byte by byte from binaryOfArrays, and the resulting tree or the
 * PlistReadError is checked. The writer's tests read its output back, so they depend on the reader
 * being right. Cases at and just beyond a limit stand together, and a change to a limit or an
 * accepted number form has to be matched here.
 */
#include "Foundation/PlistInputGuard.h"
#include "Foundation/PlistReadError.h"
#include "Foundation/PlistReader.h"
#include "Foundation/PlistWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace vestril {
namespace {

std::string xmlDocument(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">" +
           body + "</plist>\n";
}

// The fallback folder is relative, so without the environment variable the tests must run from the
// directory that contains Foundation.
std::filesystem::path testData(const std::string& name) {
    const char* folder = std::getenv("VESTRIL_TEST_DATA");
    return std::filesystem::path(folder ? folder : "Foundation/tests/data") / name;
}

// Reports a failure and returns 0 instead of using an ASSERT, which would need a function
// returning void. The second condition matters for integers above the signed range, which have no
// signed value.
std::int64_t signedOf(const PlistValue& value) {
    const PlistInteger* integer = value.asInteger();
    if (!integer || !integer->signedValue()) {
        ADD_FAILURE() << "not a signed integer";
        return 0;
    }
    return *integer->signedValue();
}

struct IntegerCase {
    std::string text;
    PlistInteger value;
};

// The last signed value and the first one above it stand side by side: 9223372036854775807 is
// expected as a signed integer, 9223372036854775808 as an unsigned one, up to the highest 64-bit
// value.
TEST(PlistReader, IntegersFromXmlExactly) {
    const std::vector<IntegerCase> cases{
        {"-1", PlistInteger::fromSigned(-1)},
        {"0", PlistInteger::fromSigned(0)},
        {"-0", PlistInteger::fromSigned(0)},
        {"+42", PlistInteger::fromSigned(42)},
        {" 7 ", PlistInteger::fromSigned(7)},
        // A leading zero is no octal mark.
        {"010", PlistInteger::fromSigned(10)},
        {"08", PlistInteger::fromSigned(8)},
        {"-007", PlistInteger::fromSigned(-7)},
        {"0x1F", PlistInteger::fromSigned(31)},
        {"9223372036854775807", PlistInteger::fromSigned(std::numeric_limits<std::int64_t>::max())},
        {"-9223372036854775808", PlistInteger::fromSigned(std::numeric_limits<std::int64_t>::min())},
        {"9223372036854775808", PlistInteger::fromUnsigned(9223372036854775808ULL)},
        {"18446744073709551615", PlistInteger::fromUnsigned(std::numeric_limits<std::uint64_t>::max())},
    };
    for (const auto& c : cases) {
        const PlistValue value = PlistReader::read(xmlDocument("<integer>" + c.text + "</integer>"));
        // Stops the test when the value is of another kind, since the next line dereferences the
        // pointer.
        ASSERT_NE(value.asInteger(), nullptr) << c.text;
        EXPECT_EQ(*value.asInteger(), c.value) << c.text;
    }
}

// Numbers already in canonical form are kept as they stand; those before, between and after the
// ones rewritten must all keep their values.
TEST(PlistReader, CanonicalAndRewrittenNumbersInOneDocument) {
    const PlistValue value = PlistReader::read(
        xmlDocument("<array><integer>12</integer><real>0.5</real><integer>010</integer><integer>-3</integer>"
                    "<real> 2.50 </real><integer>0x10</integer><real>7</real><integer>99</integer></array>"));
    const auto* array = value.asArray();
    ASSERT_NE(array, nullptr);
    // The size is settled before the elements are indexed, because `[]` does not check its range.
    ASSERT_EQ(array->size(), 8U);
    EXPECT_EQ(*(*array)[0].asInteger(), PlistInteger::fromSigned(12));
    EXPECT_EQ(*(*array)[1].asReal(), 0.5);
    EXPECT_EQ(*(*array)[2].asInteger(), PlistInteger::fromSigned(10));
    EXPECT_EQ(*(*array)[3].asInteger(), PlistInteger::fromSigned(-3));
    EXPECT_EQ(*(*array)[4].asReal(), 2.5);
    EXPECT_EQ(*(*array)[5].asInteger(), PlistInteger::fromSigned(16));
    EXPECT_EQ(*(*array)[6].asReal(), 7.0);
    EXPECT_EQ(*(*array)[7].asInteger(), PlistInteger::fromSigned(99));
}

// A ">" inside a quoted attribute value does not end its tag; the numbers after it are still
// rewritten, and the text before the first rewritten number is kept as it stands.
TEST(PlistInputGuard, AttributeValuesMayHoldTheClosingMark) {
    std::string rewritten;
    const std::string xml = "<?xml version=\"1.0\"?><plist a=\"x>y\" b='\"q>'><array>"
                            "<integer>5</integer><integer>010</integer></array></plist>";
    EXPECT_EQ(PlistInputGuard::checkedXml(xml, rewritten),
              "<?xml version=\"1.0\"?><plist a=\"x>y\" b='\"q>'><array>"
              "<integer>5</integer><integer>10</integer></array></plist>");
    // The same buffer is passed again after holding a rewritten document; nothing of that earlier
    // text may show in the result for a document that needs no rewriting.
    const std::string canonical = "<plist a=\"x>y\"><integer>5</integer></plist>";
    EXPECT_EQ(PlistInputGuard::checkedXml(canonical, rewritten), canonical);
    // In the first two texts the quote never closes, so the ">" still belongs to the value; in the
    // second, a double quote cannot end a value begun with a single one. The last two lack the ">"
    // of their final tag.
    for (const std::string unterminated :
         {"<plist a=\"x>", "<plist a='x\">", "<plist", "<integer>5</integer"}) {
        EXPECT_THROW(PlistInputGuard::checkedXml(unterminated, rewritten), PlistReadError) << unterminated;
    }
}

TEST(PlistReader, NumberAndDateTextsThatAreNoneAreRefused) {
    // Several rows lie one step outside what is read elsewhere: -9223372036854775809 is one below
    // the signed range, 18446744073709551616 one above the unsigned range, and 2023 has no 29
    // February. Hexadecimal is accepted for integers but not for reals. The year 2100 starts
    // 3,124,137,600 seconds after 2001, more than the 2,147,483,647 a signed 32-bit count can
    // reach.
    for (const char* body :
         {"<integer>abc</integer>", "<integer></integer>", "<integer/>", "<integer>1.5</integer>",
          "<integer>-9223372036854775809</integer>", "<integer>18446744073709551616</integer>",
          "<integer>99999999999999999999</integer>", "<integer>--1</integer>", "<real>1.5x</real>",
          "<real></real>", "<real>abc</real>", "<real>+-1</real>", "<real>0x1p3</real>",
          "<date>garbage</date>", "<date></date>", "<date/>", "<date>2024-02-30T00:00:00Z</date>",
          "<date>2023-02-29T00:00:00Z</date>", "<date>2024-13-01T00:00:00Z</date>",
          "<date>2024-01-01T24:00:00Z</date>", "<date>2024-01-01T00:60:00Z</date>",
          "<date>2024-01-01 00:00:00Z</date>", "<date>2024-01-01T00:00:00</date>",
          "<date>99999-01-01T00:00:00Z</date>",
          // Beyond what libplist hands over as 32-bit seconds from 2001.
          "<date>2100-01-01T00:00:00Z</date>"}) {
        EXPECT_THROW(PlistReader::read(xmlDocument(body)), PlistReadError) << body;
    }
}

TEST(PlistReader, RealsFromXml) {
    EXPECT_EQ(*PlistReader::read(xmlDocument("<real>1.5</real>")).asReal(), 1.5);
    EXPECT_EQ(*PlistReader::read(xmlDocument("<real>+2</real>")).asReal(), 2.0);
    EXPECT_EQ(*PlistReader::read(xmlDocument("<real>-1e-05</real>")).asReal(), -1e-05);
    // Exact equality is meant: the text must give the same nearest double as the literal 0.1.
    EXPECT_EQ(*PlistReader::read(xmlDocument("<real>0.1</real>")).asReal(), 0.1);
    EXPECT_TRUE(std::isinf(*PlistReader::read(xmlDocument("<real>-infinity</real>")).asReal()));
    // NaN is not equal to itself, so it has to be tested with isnan.
    EXPECT_TRUE(std::isnan(*PlistReader::read(xmlDocument("<real>nan</real>")).asReal()));
}

TEST(PlistReader, EveryKindFromXml) {
    // The comment and the CDATA section hold texts that look like integers but are none. Elsewhere
    // such an integer is refused, so this document reads only if the check of numbers passes over
    // both places.
    const PlistValue value = PlistReader::read(xmlDocument(R"(<dict>
        <key>Text</key><string>a &amp; b &lt;c&gt;</string>
        <key>Yes</key><true/>
        <key>No</key><false/>
        <key>When</key><date>2001-01-02T00:00:00Z</date>
        <key>Bytes</key><data>AAH/</data>
        <key>List</key><array><integer>1</integer><string>two</string></array>
        <key>Empty</key><dict/>
        <!-- a comment with <integer>x</integer> inside -->
        <key>Raw</key><string><![CDATA[<integer>abc</integer>]]></string>
    </dict>)"));
    const PlistDictionary& dictionary = *value.asDictionary();
    EXPECT_EQ(*dictionary.find("Text")->asString(), "a & b <c>");
    EXPECT_TRUE(*dictionary.find("Yes")->asBoolean());
    EXPECT_FALSE(*dictionary.find("No")->asBoolean());
    // Dates count seconds from the start of 2001 in UTC, so the second of January is one day,
    // 86,400 seconds.
    EXPECT_EQ(dictionary.find("When")->asDate()->secondsSinceReferenceDate, 86400.0);
    EXPECT_EQ(PlistReader::read(xmlDocument("<date>2024-02-29T12:30:15Z</date>")).asDate()->description(),
              "2024-02-29T12:30:15Z");
    EXPECT_EQ(dictionary.find("Bytes")->asData()->bytes, (std::vector<std::uint8_t>{0x00, 0x01, 0xFF}));
    ASSERT_EQ(dictionary.find("List")->asArray()->size(), 2u);
    EXPECT_EQ(*dictionary.find("List")->asArray()->at(1).asString(), "two");
    EXPECT_TRUE(dictionary.find("Empty")->asDictionary()->empty());
    EXPECT_EQ(*dictionary.find("Raw")->asString(), "<integer>abc</integer>");
}

TEST(PlistReader, DictionaryKeepsTheOrderOfTheFile) {
    const PlistValue value = PlistReader::read(
        xmlDocument("<dict><key>Zeta</key><integer>1</integer><key>Alpha</key><integer>2</integer>"
                    "<key>Mid</key><integer>3</integer><key>Zeta</key><integer>4</integer></dict>"));
    const auto keys = value.asDictionary()->keys();
    EXPECT_EQ(keys, (std::vector<std::string>{"Zeta", "Alpha", "Mid"}));
    // A repeated key keeps its first place and its last value.
    EXPECT_EQ(signedOf(*value.asDictionary()->find("Zeta")), 4);
}

TEST(PlistReader, BinaryWrittenElsewhere) {
    // Written by another property-list writer, with its keys unsorted.
    const PlistValue value = PlistReader::readFile(testData("integers.bplist"));
    const PlistDictionary& dictionary = *value.asDictionary();
    // The keys are expected in the order the file gives them, which is not alphabetical, so a
    // reader that sorted them would fail here.
    EXPECT_EQ(dictionary.keys(),
              (std::vector<std::string>{"Zeta", "Alpha", "Big", "Max", "Small", "Real", "Flag", "Text"}));
    EXPECT_EQ(signedOf(*dictionary.find("Zeta")), -1);
    EXPECT_EQ(signedOf(*dictionary.find("Alpha")), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(signedOf(*dictionary.find("Max")), std::numeric_limits<std::int64_t>::max());
    // Compared as a PlistInteger because the highest unsigned value has no signed form, and
    // signedOf would report a failure for it.
    EXPECT_EQ(*dictionary.find("Big")->asInteger(),
              PlistInteger::fromUnsigned(std::numeric_limits<std::uint64_t>::max()));
    const auto& small = *dictionary.find("Small")->asArray();
    ASSERT_EQ(small.size(), 4u);
    EXPECT_EQ(signedOf(small[0]), -42);
    EXPECT_EQ(signedOf(small[2]), 255);
    EXPECT_EQ(signedOf(small[3]), 65536);
    EXPECT_EQ(*dictionary.find("Real")->asReal(), -2.5);
    EXPECT_TRUE(*dictionary.find("Flag")->asBoolean());
    EXPECT_EQ(*dictionary.find("Text")->asString(), "caf\xC3\xA9");
}

TEST(PlistReader, NegativeIntegersSurviveBothFormats) {
    // In 64 bits, -1 and the highest unsigned value have the same pattern, all ones. Holding both
    // in one dictionary shows whether the sign survives: a format step that lost it would turn one
    // into the other.
    PlistDictionary dictionary;
    dictionary.insertOrAssign("Minus", PlistValue(-1));
    dictionary.insertOrAssign("Lowest", PlistValue(std::numeric_limits<std::int64_t>::min()));
    dictionary.insertOrAssign(
        "Big", PlistValue(PlistInteger::fromUnsigned(std::numeric_limits<std::uint64_t>::max())));
    const PlistValue original(dictionary);

    for (const auto& bytes : {PlistWriter::toXml(original), PlistWriter::toBinary(original)}) {
        const PlistValue reread = PlistReader::read(bytes);
        EXPECT_EQ(signedOf(*reread.asDictionary()->find("Minus")), -1);
        EXPECT_EQ(reread, original);
    }
    EXPECT_NE(PlistWriter::toXml(original).find("<integer>-1</integer>"), std::string::npos);
}

TEST(PlistWriter, RoundTripOfEveryKind) {
    PlistDictionary inner;
    inner.insertOrAssign("Text", PlistValue("a & <b> \"c\" caf\xC3\xA9"));
    inner.insertOrAssign("Empty", PlistValue(std::string()));
    PlistDictionary dictionary;
    dictionary.insertOrAssign("Zeta", PlistValue(inner));
    dictionary.insertOrAssign("Alpha", PlistValue(std::vector<PlistValue>{
                                           PlistValue(1), PlistValue(0.1), PlistValue(true),
                                           PlistValue(false), PlistValue(std::vector<PlistValue>{})}));
    dictionary.insertOrAssign("Real", PlistValue(1e-05));
    dictionary.insertOrAssign("Whole", PlistValue(2.0));
    dictionary.insertOrAssign("Date", PlistValue(PlistDate{86400.0}));
    // 365 days before the start of 2001 is 2 January 2000, not 1 January, because 2000 was a leap
    // year with 366 days. That is the date looked for in the XML below.
    dictionary.insertOrAssign("Before", PlistValue(PlistDate{-86400.0 * 365}));
    dictionary.insertOrAssign("Data", PlistValue(PlistData{{0, 1, 2, 0xFE, 0xFF}}));
    dictionary.insertOrAssign("Dict", PlistValue(PlistDictionary()));
    const PlistValue original(dictionary);

    EXPECT_EQ(PlistReader::read(PlistWriter::toXml(original)), original);
    EXPECT_EQ(PlistReader::read(PlistWriter::toBinary(original)), original);

    const std::string xml = PlistWriter::toXml(original);
    EXPECT_NE(xml.find("<real>1e-05</real>"), std::string::npos);
    EXPECT_NE(xml.find("<date>2001-01-02T00:00:00Z</date>"), std::string::npos);
    EXPECT_NE(xml.find("<date>2000-01-02T00:00:00Z</date>"), std::string::npos);
    // Five bytes make one full group of three and a rest of two, which is why the encoded text
    // ends in a single "=".
    EXPECT_NE(xml.find("<data>AAEC/v8=</data>"), std::string::npos);
    // Zeta was inserted first, so its place before Alpha shows that the writer keeps the order of
    // insertion.
    EXPECT_LT(xml.find("<key>Zeta</key>"), xml.find("<key>Alpha</key>"));
}

TEST(PlistWriter, BinaryDatesKeepTheirFraction) {
    // The fractions are sums of powers of two, so a double holds them exactly and equality can be
    // asked for. The negative values show the direction of rounding in XML: -2.375 becomes -3, the
    // earlier second, not -2.
    for (const double seconds : {0.5, 86400.25, -2.375, -86400.75, 1e9 + 0.125}) {
        const PlistValue date(PlistDate{seconds});
        EXPECT_EQ(PlistReader::read(PlistWriter::toBinary(date)), date) << seconds;
        // The XML form keeps the whole second, rounded down.
        EXPECT_EQ(PlistReader::read(PlistWriter::toXml(date)).asDate()->secondsSinceReferenceDate,
                  std::floor(seconds))
            << seconds;
    }
}

TEST(PlistWriter, RefusesWhatAPropertyListCannotHold) {
    // The length is given because the constructor without it would stop at the NUL and leave just
    // "a".
    const PlistValue withNul(std::string("a\0b", 3));
    EXPECT_THROW(PlistWriter::toXml(withNul), PlistWriteError);
    EXPECT_THROW(PlistWriter::toBinary(withNul), PlistWriteError);
    // 1e12 seconds are about 31,700 years, so this date falls in a year of five digits.
    const PlistValue farDate(PlistDate{1e12});
    EXPECT_THROW(PlistWriter::toXml(farDate), PlistWriteError);
    EXPECT_THROW(PlistWriter::toBinary(farDate), PlistWriteError);
}

std::string nestedArrays(std::size_t depth) {
    std::string body;
    for (std::size_t i = 0; i < depth; ++i) {
        body += "<array>";
    }
    for (std::size_t i = 0; i < depth; ++i) {
        body += "</array>";
    }
    return xmlDocument(body);
}

TEST(PlistReader, NestingIsBounded) {
    // The limit itself must still be read and one level more must be refused, so the pair fixes
    // the boundary exactly.
    EXPECT_NO_THROW(PlistReader::read(nestedArrays(PlistInputGuard::maximumDepth)));
    EXPECT_THROW(PlistReader::read(nestedArrays(PlistInputGuard::maximumDepth + 1)), PlistReadError);
    // Deep enough to overflow the stack of an unguarded parser.
    EXPECT_THROW(PlistReader::read(nestedArrays(200'000)), PlistReadError);

    PlistValue deep{std::vector<PlistValue>{}};
    // The starting array counts as a level, so the tree ends up maximumDepth + 6 deep. The writer
    // must get through it for the reader to be the one that refuses, which shows that the bound
    // holds for binary input as well as XML.
    for (std::size_t i = 0; i < PlistInputGuard::maximumDepth + 5; ++i) {
        deep = PlistValue(std::vector<PlistValue>{deep});
    }
    EXPECT_THROW(PlistReader::read(PlistWriter::toBinary(deep)), PlistReadError);
}

// A binary property list of arrays, each given as the object numbers it refers to.
std::string binaryOfArrays(const std::vector<std::vector<std::uint32_t>>& arrays) {
    // The parts follow in the order of the format: header, objects, offset table, trailer. The
    // numbers in `arrays` are not checked, so a test can build cycles and references to objects
    // that do not exist.
    std::string bytes = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (const auto& references : arrays) {
        // Noted before the marker is written, since the table must point at the first byte of the
        // object.
        offsets.push_back(bytes.size());
        // The low half of the marker holds a count up to 14, so two references give 0xA2. The
        // value 15 says that the count follows as an integer object, here marked 0x12 for four
        // bytes, highest byte first.
        if (references.size() < 15) {
            bytes.push_back(static_cast<char>(0xA0 | references.size()));
        } else {
            bytes.push_back(static_cast<char>(0xAF));
            bytes.push_back(static_cast<char>(0x12));
            for (int shift = 24; shift >= 0; shift -= 8) {
                bytes.push_back(static_cast<char>((references.size() >> shift) & 0xFF));
            }
        }
        // Each reference takes four bytes, highest first, so object 5 is written 00 00 00 05. This
        // width must match the 4 stored in the trailer.
        for (const auto reference : references) {
            for (int shift = 24; shift >= 0; shift -= 8) {
                bytes.push_back(static_cast<char>((reference >> shift) & 0xFF));
            }
        }
    }
    // Taken after the last object and before the table is appended, so it is the table's own
    // position.
    const std::uint64_t tableOffset = bytes.size();
    for (const auto offset : offsets) {
        for (int shift = 56; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<char>((offset >> shift) & 0xFF));
        }
    }
    // The trailer is 32 bytes: six zeros, the width of an offset (8), the width of a reference
    // (4), then three 8-byte numbers for the object count, the root object and the table's
    // position. The root is 0, so the first array is the outermost one.
    bytes.append(6, '\0');
    bytes.push_back(8);
    bytes.push_back(4);
    for (const std::uint64_t field :
         {static_cast<std::uint64_t>(arrays.size()), std::uint64_t{0}, tableOffset}) {
        for (int shift = 56; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<char>((field >> shift) & 0xFF));
        }
    }
    return bytes;
}

TEST(PlistReader, BinaryObjectGraphsAreBounded) {
    // Two references to the same object are allowed and give two elements; sharing alone is no
    // cycle.
    EXPECT_EQ(PlistReader::read(binaryOfArrays({{1, 1}, {}})).asArray()->size(), 2u);
    // Cycles.
    EXPECT_THROW(PlistReader::read(binaryOfArrays({{0}})), PlistReadError);
    EXPECT_THROW(PlistReader::read(binaryOfArrays({{1}, {0}})), PlistReadError);
    // Forty levels that each refer twice to the next stand for 2^40 values.
    std::vector<std::vector<std::uint32_t>> doubling;
    // Level i refers twice to level i + 1, and the empty array added afterwards is the level 40
    // that the last pair needs. The file has just 41 small objects, so its size gives no hint of
    // how large the tree would become.
    for (std::uint32_t i = 0; i < 40; ++i) {
        doubling.push_back({i + 1, i + 1});
    }
    doubling.push_back({});
    EXPECT_THROW(PlistReader::read(binaryOfArrays(doubling)), PlistReadError);
    // A reference beyond the object table.
    EXPECT_THROW(PlistReader::read(binaryOfArrays({{5}})), PlistReadError);
}

TEST(PlistReader, MalformedInputIsAReadError) {
    // The inputs break off at different stages: no content, no known format, a binary header
    // without a trailer or with one whose fields are all FF bytes, and XML that ends inside an
    // element, a comment or a CDATA section.
    for (const std::string& bytes : {std::string(), std::string("garbage"), std::string("bplist00"),
                                     std::string("bplist00") + std::string(40, '\xff'),
                                     xmlDocument("<dict><key>a"), xmlDocument("<string>unterminated"),
                                     std::string("<!-- open"), std::string("<plist><![CDATA[x</plist>")}) {
        EXPECT_THROW(PlistReader::read(bytes), PlistReadError);
    }
    // A file that cannot be opened is reported with the same exception as bad content, so callers
    // have one type to catch.
    EXPECT_THROW(PlistReader::readFile(testData("no-such-file.plist")), PlistReadError);
}

TEST(PlistReader, ReadErrorsSayWhatWentWrong) {
    try {
        PlistReader::read(xmlDocument("<integer>12ab</integer>"));
        FAIL() << "no error";
    } catch (const PlistReadError& error) {
        // The whole message is compared, including the offending text, so a change of wording in
        // the reader has to be made here too.
        EXPECT_STREQ(error.what(), "Invalid property list: the integer text '12ab' is no integer.");
    }
}

// Inputs the fuzzer found: each reads or fails cleanly, and what reads writes back to the same tree.
TEST(PlistReader, FuzzRegressionInputs) {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VESTRIL_PLIST_FUZZ_REGRESSIONS)) {
        ++count;
        PlistValue value;
        try {
            value = PlistReader::readFile(entry.path());
        } catch (const PlistReadError&) {
            // A refusal is an accepted outcome. Exceptions of other types are not caught and fail
            // the test.
            continue;
        }
        EXPECT_EQ(PlistReader::read(PlistWriter::toBinary(value)), value) << entry.path();
        // Equality is not asked of the XML form because it drops the fraction of a date's seconds;
        // it only has to be readable again.
        EXPECT_NO_THROW(PlistReader::read(PlistWriter::toXml(value))) << entry.path();
    }
    // Without this an empty folder would pass with nothing tested.
    EXPECT_GT(count, 0u);
}

TEST(PlistReader, TextsMustBeUtf8) {
    EXPECT_EQ(*PlistReader::read(xmlDocument("<string>caf\xC3\xA9 \xF0\x9F\x98\x80</string>")).asString(),
              "caf\xC3\xA9 \xF0\x9F\x98\x80");
    // One example of each kind of ill-formed text: a lead byte without its continuation, an
    // overlong form, a surrogate, a code point above U+10FFFF, a sequence cut short and a stray
    // continuation byte. Each must be refused as a string and as a key, and the writer must refuse
    // it too.
    for (const char* text : {"caf\xE9", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\x80"}) {
        EXPECT_THROW(PlistReader::read(xmlDocument(std::string("<string>") + text + "</string>")),
                     PlistReadError);
        EXPECT_THROW(
            PlistReader::read(xmlDocument(std::string("<dict><key>") + text + "</key><true/></dict>")),
            PlistReadError);
        EXPECT_THROW(PlistWriter::toBinary(PlistValue(std::string(text))), PlistWriteError);
    }
}

} // namespace
} // namespace vestril
