// The shortcut for plainly written XML must give exactly what the general reader gives: the same
// tree for what it reads, and nothing at all (so that the general reader's result or message
// stands) for the rest.
#include "Foundation/PlainPlistXml.h"
#include "Foundation/PlistReadError.h"
#include "Foundation/PlistReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace vestril {
namespace {

// Ends inside the open plist element, so a test that appends its own text can leave the document
// unterminated; `document` adds the closing tag.
const std::string prolog = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                           "<plist version=\"1.0\">\n";

std::string document(const std::string& body) {
    return prolog + body + "\n</plist>\n";
}

// What the general reader makes of a document: its tree, or its message.
struct GeneralResult {
    std::optional<PlistValue> value;
    std::string message;
};

// Only PlistReadError becomes a message. An exception of another type passes through and fails the
// calling test.
GeneralResult general(const std::string& bytes) {
    try {
        return {PlistReader::readGeneral(bytes), {}};
    } catch (const PlistReadError& error) {
        return {std::nullopt, error.what()};
    }
}

// Runs the shortcut, the general reader and the public `read` on the same bytes. The shortcut may
// decline, but where it answers, the general reader must accept the document too and give an equal
// tree. An ASSERT here leaves only this function, so a caller's loop goes on to its next row.
void expectSameAsGeneral(const std::string& bytes) {
    const auto plain = readPlainPlistXml(bytes);
    const GeneralResult expected = general(bytes);
    if (plain) {
        ASSERT_TRUE(expected.value) << "the general reader refuses it: " << expected.message;
        EXPECT_TRUE(*plain == *expected.value);
    }
    // Whichever reads it, `read` gives the general reader's result.
    try {
        const PlistValue read = PlistReader::read(bytes);
        ASSERT_TRUE(expected.value) << "the general reader refuses it: " << expected.message;
        // The row with a NaN real can reach this line, so it relies on the comparison counting two
        // NaN values as equal.
        EXPECT_TRUE(read == *expected.value);
    } catch (const PlistReadError& error) {
        // When the general reader succeeded, the expected message is empty, so a `read` that
        // throws with some text fails here as well.
        EXPECT_EQ(error.what(), expected.message);
    }
}

// Gathers in one document the forms the shortcut must take itself: the five named entities, a bare
// ">" in text, integers at both ends of the signed range, empty elements in short and long form,
// and white space inside texts.
TEST(PlainPlistXml, ReadsWhatPropertyListEditorsWrite) {
    const std::string bytes =
        document("<dict>\n"
                 "\t<key>Text &amp; more</key>\n"
                 "\t<string>a &lt; b &gt; c &quot;d&quot; &apos;e&apos; \xc3\xa9 > f</string>\n"
                 "\t<key>Numbers</key>\n"
                 "\t<array>\n"
                 "\t\t<integer>-9223372036854775808</integer>\n"
                 "\t\t<integer>9223372036854775807</integer>\n"
                 "\t\t<integer>0</integer>\n"
                 "\t\t<real>1.0</real>\n"
                 "\t\t<real>-2.5e-3</real>\n"
                 "\t</array>\n"
                 "\t<key></key>\n"
                 "\t<string/>\n"
                 "\t<key>Flags</key>\n"
                 "\t<array><true/><false/><dict/><array/><string></string></array>\n"
                 "\t<key> spaced </key>\n"
                 "\t<string>\tline one\nline two </string>\n"
                 "</dict>");
    const auto plain = readPlainPlistXml(bytes);
    ASSERT_TRUE(plain);
    const PlistDictionary& root = *plain->asDictionary();
    // White space inside a key is kept, and an empty key written as `<key></key>` is read here,
    // whereas the short form `<key/>` is left to the general reader.
    EXPECT_EQ((std::vector<std::string>{"Text & more", "Numbers", "", "Flags", " spaced "}), root.keys());
    EXPECT_EQ(*root.find("Text & more")->asString(), "a < b > c \"d\" 'e' \xc3\xa9 > f");
    const auto& numbers = *root.find("Numbers")->asArray();
    // The lowest value is the harder end: its digits without the sign, 9223372036854775808, are
    // one more than the highest signed value, so they cannot be read as a signed number and
    // negated afterwards.
    EXPECT_EQ(numbers[0].asInteger()->signedValue(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(numbers[1].asInteger()->signedValue(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(*numbers[3].asReal(), 1.0);
    EXPECT_EQ(*numbers[4].asReal(), -2.5e-3);
    EXPECT_EQ(*root.find(" spaced ")->asString(), "\tline one\nline two ");
    // Compares the whole tree, which also covers the flags and empty values not looked at one by
    // one above.
    expectSameAsGeneral(bytes);
}

struct OutsideCase {
    std::string description;
    std::string bytes;
};

// Being declined by the shortcut does not make a document invalid. The general reader takes some
// of these, such as the integer 010, which it reads as 10, and refuses others, such as the empty
// real. So each row is checked twice: the shortcut gives nothing, and `read` still ends as the
// general reader does.
TEST(PlainPlistXml, LeavesEverythingElseToTheGeneralReader) {
    const std::vector<OutsideCase> cases{
        {"data", document("<data>AAEC</data>")},
        {"date", document("<date>2024-01-02T03:04:05Z</date>")},
        {"comment", document("<dict><!-- note --></dict>")},
        {"character data", document("<string><![CDATA[a<b]]></string>")},
        {"character reference", document("<string>&#65;</string>")},
        {"unknown entity", document("<string>&nbsp;</string>")},
        {"carriage return", document("<array>\r\n<true/></array>")},
        {"control character", document("<string>a\x01</string>")},
        {"invalid UTF-8", document("<string>\xff</string>")},
        {"repeated key",
         document("<dict><key>a</key><string>1</string><key>a</key><string>2</string></dict>")},
        {"integer with a leading zero", document("<integer>010</integer>")},
        {"integer with a plus", document("<integer>+1</integer>")},
        {"negative zero integer", document("<integer>-0</integer>")},
        {"hexadecimal integer", document("<integer>0x10</integer>")},
        {"integer above the signed range", document("<integer>9223372036854775808</integer>")},
        {"spaced integer", document("<integer> 7 </integer>")},
        {"real with a plus", document("<real>+2</real>")},
        {"infinite real", document("<real>inf</real>")},
        {"real that is none", document("<real>nan</real>")},
        {"real out of range", document("<real>1e400</real>")},
        {"empty real", document("<real></real>")},
        {"true with content", document("<true></true>")},
        {"empty key", document("<dict><key/><string/></dict>")},
        {"key without value", document("<dict><key>a</key></dict>")},
        {"attribute", document("<dict id=\"1\"></dict>")},
        {"unknown element", document("<uid>1</uid>")},
        {"text between elements", document("<array>x<true/></array>")},
        {"mismatched end", document("<array></dict>")},
        {"unterminated", prolog + "<dict>"},
        {"trailing content", document("<true/>") + "<true/>"},
        {"byte order mark", "\xef\xbb\xbf" + document("<true/>")},
        {"no plist element", "<?xml version=\"1.0\"?><dict/>"},
        {"other declaration", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><plist><true/></plist>"},
        {"two roots", document("<true/><false/>")},
        {"empty", ""},
    };
    for (const auto& row : cases) {
        // Names the row in failures reported from inside expectSameAsGeneral too, where the row is
        // not known.
        SCOPED_TRACE(row.description);
        EXPECT_FALSE(readPlainPlistXml(row.bytes));
        expectSameAsGeneral(row.bytes);
    }
}

// A document beyond the limits must be declined by the shortcut, so that the general reader
// decides what happens to it.
TEST(PlainPlistXml, NestingAndCountLimitsAreTheGeneralReaders) {
    std::string deep;
    for (int i = 0; i < 600; ++i) {
        deep += "<array>";
    }
    for (int i = 0; i < 600; ++i) {
        deep += "</array>";
    }
    EXPECT_FALSE(readPlainPlistXml(document(deep)));
    expectSameAsGeneral(document(deep));

    // The array itself counts beside its million elements, which makes 1,000,001 values. Only the
    // shortcut's answer is checked for this large document.
    std::string many = "<array>";
    for (int i = 0; i < 1'000'000; ++i) {
        many += "<true/>";
    }
    many += "</array>";
    EXPECT_FALSE(readPlainPlistXml(document(many)));
}

// Gives an empty string when the file cannot be opened, so the caller has to check for that.
// Without the environment variable the path is relative to the working directory. Binary mode
// keeps the line ends as they are in the file, which matters because a carriage return is outside
// the plain form.
std::string exampleFile() {
    const char* path = std::getenv("VESTRIL_EXAMPLE");
    std::ifstream in(path ? path : "examples/Vestril.plist", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Small edits of plain documents, many of them still plain: whatever the shortcut reads, it
// reads as the general reader does.
TEST(PlainPlistXml, EditedDocumentsReadAsTheGeneralReaderReadsThem) {
    const std::string example = exampleFile();
    ASSERT_FALSE(example.empty());
    const std::vector<std::string> bases{
        example,
        document(
            "<dict><key>A</key><string>x &amp; y</string><key>B</key><array><integer>12</integer>"
            "<real>0.5</real><true/><string/></array><key>C</key><dict><key>D</key><false/></dict></dict>"),
    };
    // A mix of pieces that can keep a document plain, such as a space or `&amp;`, and pieces that
    // take it out of the plain form or break it, such as `&#65;` or the byte FF. Both kinds are
    // needed to probe the border between the two readers.
    const std::vector<std::string> pieces{"&amp;",
                                          "&lt;",
                                          "&#65;",
                                          "&x;",
                                          "\r",
                                          "\n",
                                          " ",
                                          "\t",
                                          "<",
                                          ">",
                                          "/",
                                          "<string>",
                                          "</string>",
                                          "<key>",
                                          "</key>",
                                          "<dict>",
                                          "</dict>",
                                          "<array>",
                                          "</array>",
                                          "<true/>",
                                          "<false/>",
                                          "<integer>",
                                          "</integer>",
                                          "<real>",
                                          "</real>",
                                          "0",
                                          "-",
                                          "1.5",
                                          "1e400",
                                          "+",
                                          "\xc3\xa9",
                                          "\xff",
                                          "<string/>",
                                          "<dict/>",
                                          "<array/>",
                                          "<key/>",
                                          "<key></key>",
                                          "]]>",
                                          "\"",
                                          "<!-- c -->",
                                          "00",
                                          "-0",
                                          "9223372036854775808",
                                          "nan",
                                          ".5",
                                          "0x10"};
    // The seed is fixed and the generator's sequence is set by the C++ standard, so a failing
    // document comes up again on the next run. The numbers are reduced with `%` because the
    // results of the standard distributions differ between libraries.
    std::mt19937 random(20261214);
    int plainCount = 0;
    for (const auto& base : bases) {
        for (int attempt = 0; attempt < 1500; ++attempt) {
            std::string bytes = base;
            const int edits = 1 + static_cast<int>(random() % 3);
            for (int edit = 0; edit < edits; ++edit) {
                // The position may equal the size, which means the end of the text. Inserting
                // works there, but there is nothing to erase, so the next condition sends that
                // case to the insertion.
                const std::size_t position = random() % (bytes.size() + 1);
                if (random() % 3 == 0 && position < bytes.size()) {
                    // Removes one to eight bytes; near the end `erase` stops at the last byte. The
                    // cut may fall inside a tag or a multi-byte character.
                    bytes.erase(position, 1 + random() % 8);
                } else {
                    bytes.insert(position, pieces[random() % pieces.size()]);
                }
            }
            // Documents the shortcut declines are skipped here, because only a tree it does return
            // can differ from the general reader's.
            if (const auto plain = readPlainPlistXml(bytes)) {
                ++plainCount;
                const GeneralResult expected = general(bytes);
                // An ASSERT stops at the first difference and prints the edited document, which is
                // all that is needed to repeat the case.
                ASSERT_TRUE(expected.value) << "refused with \"" << expected.message << "\":\n" << bytes;
                ASSERT_TRUE(*plain == *expected.value) << bytes;
            }
        }
    }
    // The edits must leave some documents plain, or the comparison tests nothing.
    EXPECT_GT(plainCount, 50);
}

} // namespace
} // namespace vestril
