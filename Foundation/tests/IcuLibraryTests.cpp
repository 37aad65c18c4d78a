/*
 * Holds the library's case mapping and UTF-8/UTF-16 conversions to the results of ICU's C++
 * strings, and checks the error for a library that cannot be loaded. Each text in one shared table
 * is run through both sides and the results are compared, so a new awkward text needs only a new
 * entry there.
 */
#include "Foundation/IcuLibrary.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <string>
#include <vector>

namespace vestril::icu_library {
namespace {

TEST(IcuLibrary, ALibraryThatCannotBeLoadedIsNamedWithTheReason) {
    try {
        openLibrary("libvestril-no-such-library.so.1");
        FAIL() << "a missing library was opened";
    } catch (const IcuUnavailable& error) {
        const std::string message = error.what();
        // Searching backwards from position 0 can match only at the very start, so the message
        // must begin with this text.
        EXPECT_EQ(message.rfind("Cannot load ICU's library libvestril-no-such-library.so.1: ", 0), 0u)
            << message;
        EXPECT_NE(message.find("No such file or directory"), std::string::npos) << message;
    }
}

// The texts the case mapping and the conversions must treat as ICU's C++ strings did: ASCII (mapped
// without ICU), letters whose case changes their length or depends on their place, and ill-formed
// UTF-8.
const std::vector<std::string> texts{
    "",
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~\x7F",
    "Stra\u00DFe",
    "\u0130stanbul ist",
    "\u039F\u0394\u039F\u03A3 \u03BF\u03B4\u03BF\u03C2",
    "\u01C5\uFB03\U0001044F",
    "a\xFF"
    "b",
    "\xC3",
    "x\xE2\x82",
    "\xED\xA0\x80",
    std::string("nul\0inside", 10),
};

// What ICU's own strings give.
std::string icuCaseMapped(const std::string& text, bool upper) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    if (upper) {
        unicode.toUpper(icu::Locale::getRoot());
    } else {
        unicode.toLower(icu::Locale::getRoot());
    }
    std::string result;
    unicode.toUTF8String(result);
    return result;
}

TEST(IcuLibrary, CaseMappingIsIcusInTheRootLocale) {
    for (std::size_t index = 0; index < texts.size(); ++index) {
        EXPECT_EQ(upperCased(texts[index]), icuCaseMapped(texts[index], true)) << "text " << index;
        EXPECT_EQ(lowerCased(texts[index]), icuCaseMapped(texts[index], false)) << "text " << index;
    }
}

TEST(IcuLibrary, ConversionsReplaceWhatIsIllFormed) {
    for (std::size_t index = 0; index < texts.size(); ++index) {
        const icu::UnicodeString expected = icu::UnicodeString::fromUTF8(texts[index]);
        const std::u16string utf16 = utf16Of(texts[index]);
        // The length is passed because the buffer need not end in a NUL and one of the texts holds
        // a NUL inside.
        EXPECT_EQ(utf16, std::u16string(expected.getBuffer(), static_cast<std::size_t>(expected.length())))
            << "text " << index;
        std::string back;
        expected.toUTF8String(back);
        // The way back is compared with ICU's own output, not with the input, since ill-formed
        // bytes have become U+FFFD by then.
        EXPECT_EQ(utf8Of(utf16), back) << "text " << index;
    }
    // A lone surrogate becomes U+FFFD, the bytes EF BF BD. The literals are split before "b"
    // because it would otherwise be read as one more hexadecimal digit of the escape.
    EXPECT_EQ(utf8Of(u"a\xD800"
                     "b"),
              "a\xEF\xBF\xBD"
              "b");
}

} // namespace
} // namespace vestril::icu_library
