/*
 * Checks how a dictionary of named models becomes a book whose models have taken the missing keys
 * from their parents. The tests decode through colorBook, look models up by name and compare their
 * values. They also read two kinds of flags: whether a key was given or merely set, which decides
 * what a parent may fill in, and whether the parent step is finished for a model or the whole
 * book.
 */
#include "BookTestModels.h"
#include "CodingTestPrinters.h"
#include "Configuration/Decoding/DecodingSession.h"
#include "KeyTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

namespace vestril::config::test {
namespace {

class BookDecoding : public testing::Test {
protected:
    // Wraps the models in a root with just "ColorStyles" and keeps only the colour book of the
    // result. The tests hold the returned pointer for as long as they use models found in the
    // book.
    std::shared_ptr<const Book<TestColorModel>>
    colorBook(std::initializer_list<std::pair<std::string, PlistValue>> models) {
        return decodeBooks(dictionaryOf({{"ColorStyles", dictionaryOf(models)}})).colors;
    }

    // GoogleTest builds a new fixture for each test, so every test has a fresh session that is
    // open before its body runs and closes after it.
    DecodingSession m_session;
};

TEST_F(BookDecoding, AnEmptyDictionaryGivesAnEmptyResolvedBook) {
    const auto book = colorBook({});
    EXPECT_TRUE(book->empty());
    EXPECT_TRUE(book->areModelsResolved());
    // The flag tells that resolving has run, not that there was something to resolve: a decoded
    // empty book has it, a default-constructed one does not.
    EXPECT_FALSE(Book<TestColorModel>().areModelsResolved());
}

TEST_F(BookDecoding, AChildTakesWhatItDidNotGiveAndKeepsWhatItGave) {
    // Primary gives only LightMode and keeps #333333. It takes DarkMode #111111 and AlphaDark 0.5
    // from Base, and since neither gives AlphaLight, that stays at its default 1.0.
    const auto book = colorBook(
        {{"Base", dictionaryOf({{"DarkMode", "#111111"}, {"LightMode", "#222222"}, {"AlphaDark", 0.5}})},
         {"Primary", dictionaryOf({{"Style", "Base"}, {"LightMode", "#333333"}})}});
    const TestColorModel* primary = book->model("Primary");
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary->modelName(), "Primary");
    EXPECT_EQ(primary->parentModelName(), "Base");
    EXPECT_EQ(primary->lightMode->rawValue(), "#333333");
    EXPECT_EQ(primary->darkMode->rawValue(), "#111111");
    EXPECT_EQ(primary->alphaDark->rawValue(), 0.5);
    EXPECT_EQ(primary->alphaLight->rawValue(), 1.0);
    // Taken keys are set, not given: the requirements still see them as not specified.
    EXPECT_TRUE(primary->darkMode->valueWasSet());
    EXPECT_FALSE(primary->darkMode->wasGivenValueWhileDecoding());
    EXPECT_TRUE(primary->isParentStyleApplied());
    // Base names no parent but is marked too, so the mark means that the step is done, not that
    // something was inherited.
    EXPECT_TRUE(book->model("Base")->isParentStyleApplied());
    EXPECT_EQ(book->model("Base")->modelName(), "Base");
}

TEST_F(BookDecoding, AKeyGivenWithItsDefaultValueIsNotReplaced) {
    // Inheritance must ask whether a key was given, not whether its value differs from the
    // default. Otherwise AlphaDark 1.0 could be mistaken for an omitted key and replaced with
    // Base's 0.5.
    const auto book = colorBook(
        {{"Base", dictionaryOf({{"DarkMode", "#111111"}, {"LightMode", "#222222"}, {"AlphaDark", 0.5}})},
         {"Full", dictionaryOf({{"Style", "Base"},
                                {"DarkMode", "#000000"},
                                {"LightMode", "#000000"},
                                {"AlphaDark", 1.0},
                                {"AlphaLight", 1.0}})}});
    const TestColorModel* full = book->model("Full");
    EXPECT_EQ(full->darkMode->rawValue(), "#000000");
    EXPECT_EQ(full->alphaDark->rawValue(), 1.0);
    EXPECT_TRUE(full->isParentStyleApplied());
}

// Whatever names the three generations have, and so whichever the walk meets first, the
// grandparent's key reaches the grandchild through the parent.
TEST_F(BookDecoding, ThreeGenerationsInEveryNameOrder) {
    // The names must start sorted, because next_permutation returns false once it wraps round to
    // sorted order. The loop thus covers all six orders, from child A, parent M, grandparent Z to
    // child Z, parent M, grandparent A.
    std::array<std::string, 3> names{"A", "M", "Z"};
    do {
        const std::string& child = names[0];
        const std::string& parent = names[1];
        const std::string& grandparent = names[2];
        // Each key tests a different distance: AlphaDark 0.25 crosses two generations, LightMode
        // #333333 from the parent hides the grandparent's #222222, and AlphaLight 0.75 is the
        // child's own. A child that copied from a parent not yet resolved would miss the 0.25.
        const auto book = colorBook(
            {{grandparent,
              dictionaryOf({{"DarkMode", "#111111"}, {"LightMode", "#222222"}, {"AlphaDark", 0.25}})},
             {parent, dictionaryOf({{"Style", PlistValue(grandparent)}, {"LightMode", "#333333"}})},
             {child, dictionaryOf({{"Style", PlistValue(parent)}, {"AlphaLight", 0.75}})}});
        const TestColorModel* grandchild = book->model(child);
        const std::string order = child + " < " + parent + " < " + grandparent;
        EXPECT_EQ(grandchild->darkMode->rawValue(), "#111111") << order;
        EXPECT_EQ(grandchild->alphaDark->rawValue(), 0.25) << order;
        EXPECT_EQ(grandchild->lightMode->rawValue(), "#333333") << order;
        EXPECT_EQ(grandchild->alphaLight->rawValue(), 0.75) << order;
        EXPECT_EQ(book->model(parent)->alphaDark->rawValue(), 0.25) << order;
        for (const auto& name : names) {
            EXPECT_TRUE(book->model(name)->isParentStyleApplied()) << name << " in " << order;
        }
    } while (std::next_permutation(names.begin(), names.end()));
}

TEST_F(BookDecoding, LookupGivesTheStoredModelOrNothing) {
    const auto book =
        colorBook({{"Accent", dictionaryOf({{"DarkMode", "#123456"}, {"LightMode", "#654321"}})}});
    EXPECT_EQ(book->model("Missing"), nullptr);
    // Names are matched with their case.
    EXPECT_EQ(book->model("accent"), nullptr);
    // The same lookup through the untyped interface gives the base class, so the colour keys can
    // be reached only after the dynamic_cast below.
    const BookProtocol& lookup = *book;
    const InheritableBase* accent = lookup.model("Accent");
    ASSERT_NE(accent, nullptr);
    EXPECT_EQ(accent->modelName(), "Accent");
    EXPECT_EQ(dynamic_cast<const TestColorModel*>(accent)->darkMode->rawValue(), "#123456");
}

TEST_F(BookDecoding, ABookIsWrittenAsAnEmptyDictionary) {
    const auto book =
        colorBook({{"Accent", dictionaryOf({{"DarkMode", "#123456"}, {"LightMode", "#654321"}})}});
    // The book holds a model, yet none of it is written, so encoding a book and decoding it again
    // does not bring its models back.
    EXPECT_EQ(xmlOf(Book<TestColorModel>::encode(*book, Encoder())), xmlOf(PlistValue(PlistDictionary())));
}

TEST_F(BookDecoding, TheTypeTextNamesTheModelType) {
    // The name between the brackets is the model's configuration name, not its C++ class name.
    EXPECT_EQ(plistTypeDescription<Book<TestColorModel>>(), "Book<ColorItem> (dictionary)");
    EXPECT_EQ(plistTypeDescription<Book<TestRequestModel>>(), "Book<APIRequestItem> (dictionary)");
}

} // namespace
} // namespace vestril::config::test
