/*
 * Checks how a value that names a model in a book takes over the keys it did not give itself. The
 * fixture opens a decoding session and decodes a small library of colour styles, font styles and
 * request models, and the tests then decode items that refer to them by name or by a dictionary
 * naming a parent. The order matters: books can be stored only during a session, and an item looks
 * names up in the book that was current when the item was created. Completed values are then
 * checked by reading them, by encoding them again, and by asking whether they were given and
 * completed.
 */
#include "BookTestModels.h"
#include "CodingTestPrinters.h"
#include "Configuration/Decoding/DecodingSession.h"
#include "Foundation/tests/CaseNames.h"
#include "KeyTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

namespace vestril::config::test {
namespace {

// Gives neither alpha, so a model built from this reads 1.0 for both.
PlistValue color(const char* dark, const char* light) {
    return dictionaryOf({{"DarkMode", dark}, {"LightMode", light}});
}

// Colour styles, font styles that use them, and request models, as a root holds them.
PlistValue libraryRoot() {
    // "Accent" gives "AlphaDark" but no "AlphaLight", which lets a test tell an inherited 0.5 from
    // the default 1.0. "Base" is the one font style with a size. The other three inherit from it
    // and differ in their colour: "Body" gives none, "Named" gives a name, and "Mixed" gives a
    // dictionary with its own parent and one key.
    return dictionaryOf(
        {{"ColorStyles", dictionaryOf({{"Accent", dictionaryOf({{"DarkMode", "#0000aa"},
                                                                {"LightMode", "#0000bb"},
                                                                {"AlphaDark", 0.5}})},
                                       {"Other", color("#00aa00", "#00bb00")}})},
         {"FontStyles",
          dictionaryOf({{"Base", dictionaryOf({{"Size", 12.0}, {"Color", "Accent"}})},
                        {"Body", dictionaryOf({{"Style", "Base"}})},
                        {"Named", dictionaryOf({{"Style", "Base"}, {"Color", "Other"}})},
                        {"Mixed", dictionaryOf({{"Style", "Base"},
                                                {"Color", dictionaryOf({{"Style", "Other"},
                                                                        {"AlphaLight", 0.25}})}})}})},
         {"APIRequests",
          dictionaryOf({{"Models",
                         dictionaryOf({{"Base", dictionaryOf({{"Endpoint", "/base"},
                                                              {"Method", "POST"},
                                                              {"Headers",
                                                               dictionaryOf({{"Accept", "json"}})}})}})}})}});
}

class Inheritance : public testing::Test {
protected:
    // The session member already exists when this runs, so the books are decoded within it and are
    // there for items created in the test bodies.
    void SetUp() override { m_books = decodeBooks(libraryRoot()); }

    // Decodes at a fixed component path, so that error texts and decoding paths can be compared
    // exactly.
    template <class Item> Item decodeItem(const PlistValue& dictionary) {
        return Item::decode(Decoder(dictionary, componentPath()));
    }

    // Stays open for the whole test. Declared before the books, it is also destroyed after them.
    DecodingSession m_session;
    DecodedBooks m_books;
};

// Applying a parent that is not there only marks the model applied.
struct NothingToApplyRow {
    const char* what;
    std::optional<std::string> parent;
    // Which book is handed to applyParent: a null pointer, the book of the matching model type, or
    // a book holding models of another type.
    enum class Lookup { none, colours, fonts } lookup;

    friend void PrintTo(const NothingToApplyRow& row, std::ostream* out) { *out << row.what; }
};

class InheritanceNothingToApply : public Inheritance,
                                  public testing::WithParamInterface<NothingToApplyRow> {};

TEST_P(InheritanceNothingToApply, MarksTheModelAppliedAndCopiesNothing) {
    TestColorModel model;
    model.setParentModelName(GetParam().parent);
    const BookProtocol* book = nullptr;
    if (GetParam().lookup == NothingToApplyRow::Lookup::colours) {
        book = m_books.colors.get();
    } else if (GetParam().lookup == NothingToApplyRow::Lookup::fonts) {
        book = m_books.fonts.get();
    }
    // Each row must get through this call without an error. Afterwards the model counts as applied
    // although nothing was found.
    model.applyParent(book);
    EXPECT_TRUE(model.isParentStyleApplied()) << GetParam().what;
    EXPECT_EQ(model.darkMode->rawValue(), "#000000") << GetParam().what;
    // The default colour must not count as set, or encoding would write a value nobody gave.
    EXPECT_FALSE(model.darkMode->valueWasSet()) << GetParam().what;
    // The name survives a failed lookup, so it can still be written back.
    EXPECT_EQ(model.parentModelName(), GetParam().parent) << GetParam().what;
}

// "Base" does exist in the font book, so the last row depends on the model's type and not on a
// missing name.
INSTANTIATE_TEST_SUITE_P(
    Rows, InheritanceNothingToApply,
    testing::Values(NothingToApplyRow{"no book", "Accent", NothingToApplyRow::Lookup::none},
                    NothingToApplyRow{"no parent name", std::nullopt, NothingToApplyRow::Lookup::colours},
                    NothingToApplyRow{"a name the book does not hold", "Missing",
                                      NothingToApplyRow::Lookup::colours},
                    NothingToApplyRow{"a model of another type", "Base", NothingToApplyRow::Lookup::fonts}),
    testsupport::rowName);

// A text in place of a dictionary stands for the whole named model. The raw value is already
// complete after decoding, with the parent's name kept beside the copied keys.
TEST_F(Inheritance, AModelNameGivesTheWholeModelAndCountsAsGiven) {
    const auto button = decodeItem<TestButtonItem>(dictionaryOf({{"Color", "Accent"}, {"Title", "OK"}}));
    const std::optional<TestColorModel>& value = button.color->rawValue();
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->parentModelName(), "Accent");
    EXPECT_EQ(value->darkMode->rawValue(), "#0000aa");
    EXPECT_EQ(value->lightMode->rawValue(), "#0000bb");
    EXPECT_EQ(value->alphaDark->rawValue(), 0.5);
    EXPECT_TRUE(value->isParentStyleApplied());
    EXPECT_TRUE(button.color->wasGivenValueWhileDecoding());
    // The path is that of the item holding the key, without ".Color" at the end.
    EXPECT_EQ(button.color->decodingPath(), "Slides[0].Containers[0].Components[1]");
}

// "Color" given as a bare name must trigger the item's rule that "Title" goes with it, just as a
// given key does. The title is left out here to make that rule fail.
TEST_F(Inheritance, AModelNameIsSpecifiedForTheRequirementsOfItsItem) {
    EXPECT_EQ(
        configurationErrorOf([&] {
            decodeItem<TestButtonItem>(dictionaryOf({{"Color", "Accent"}}));
        }),
        "Decoding error at 'Slides[0].Containers[0].Components[1]'. The key 'Title' is required when the "
        "key(s) '[\"Color\"]' is/are specified.");
}

// An unknown name is no decoding error. The value exists, holds the defaults and keeps the name
// "Missing", and it counts as applied.
TEST_F(Inheritance, ANameNoModelHasGivesTheDefaultNamingItWithoutError) {
    const auto button = decodeItem<TestButtonItem>(dictionaryOf({{"Color", "Missing"}, {"Title", "OK"}}));
    const std::optional<TestColorModel>& value = button.color->rawValue();
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->parentModelName(), "Missing");
    EXPECT_EQ(value->darkMode->rawValue(), "#000000");
    EXPECT_EQ(value->alphaDark->rawValue(), 1.0);
    EXPECT_TRUE(value->isParentStyleApplied());
}

TEST_F(Inheritance, ADictionaryIsCompletedWhenDecodedAndKeepsWhatItGave) {
    const auto button = decodeItem<TestButtonItem>(
        dictionaryOf({{"Color", dictionaryOf({{"Style", "Accent"}, {"AlphaLight", 0.5}})}, {"Title", "OK"}}));
    const std::optional<TestColorModel>& value = button.color->rawValue();
    ASSERT_TRUE(value.has_value());
    EXPECT_TRUE(value->isParentStyleApplied());
    EXPECT_EQ(value->darkMode->rawValue(), "#0000aa");
    // This 0.5 comes from "Accent", because the dictionary gives no "AlphaDark".
    EXPECT_EQ(value->alphaDark->rawValue(), 0.5);
    // This 0.5 is the dictionary's own. "Accent" gives no "AlphaLight", so without the key the
    // result would be 1.0.
    EXPECT_EQ(value->alphaLight->rawValue(), 0.5);
    EXPECT_EQ(button.color->wrappedValue()->lightMode->wrappedValue(), "#0000bb");
}

// An item without the key must not receive a model made of defaults. Both flags stay false, which
// separates this case from an unknown name, where a model is present.
TEST_F(Inheritance, AnAbsentValueStaysAbsent) {
    const auto button = decodeItem<TestButtonItem>(dictionaryOf({{"Title", "OK"}}));
    EXPECT_FALSE(button.color->rawValue().has_value());
    EXPECT_FALSE(button.color->wrappedValue().has_value());
    EXPECT_FALSE(button.color->valueWasSet());
    EXPECT_FALSE(button.color->wasGivenValueWhileDecoding());
}

// What an inheritable key writes back.
struct WriteBackRow {
    const char* what;
    PlistValue color;
    // Expected value of "Color" after encoding: a text when the name alone is written, otherwise a
    // dictionary.
    PlistValue written;

    friend void PrintTo(const WriteBackRow& row, std::ostream* out) { *out << row.what; }
};

class InheritanceWriteBack : public Inheritance, public testing::WithParamInterface<WriteBackRow> {};

// The button is decoded and encoded again with a fixed title, so the rows differ in the colour
// alone. Both sides pass through xmlOf, so their written forms are compared.
TEST_P(InheritanceWriteBack, WritesTheNameAloneOnlyWhenNothingElseIsSet) {
    const auto button =
        decodeItem<TestButtonItem>(dictionaryOf({{"Color", GetParam().color}, {"Title", "OK"}}));
    const PlistValue written = TestButtonItem::encode(button, Encoder());
    EXPECT_EQ(xmlOf(written), xmlOf(dictionaryOf({{"Color", GetParam().written}, {"Title", "OK"}})))
        << GetParam().what;
}

// What "Accent" looks like once copied into an item. "AlphaLight" is written as 1.0 although the
// library never gave it: applying a parent sets all four keys, including one that holds its
// default in the parent.
const PlistValue accentWhole = dictionaryOf({{"Style", "Accent"},
                                             {"DarkMode", "#0000aa"},
                                             {"LightMode", "#0000bb"},
                                             {"AlphaDark", 0.5},
                                             {"AlphaLight", 1.0}});

// Completion is visible in what is written: a name that was found grows into a full dictionary,
// while "Missing" set no key and goes back as a bare name. The last row has no parent, so its two
// alphas were never set and are left out.
INSTANTIATE_TEST_SUITE_P(
    Rows, InheritanceWriteBack,
    testing::Values(WriteBackRow{"a model's name: the whole model with its name", "Accent", accentWhole},
                    WriteBackRow{"a name no model has: the name alone", "Missing", "Missing"},
                    WriteBackRow{"a dictionary naming a model: completed, so whole",
                                 dictionaryOf({{"Style", "Accent"}}), accentWhole},
                    WriteBackRow{"a dictionary with its own key",
                                 dictionaryOf({{"Style", "Accent"}, {"AlphaLight", 0.5}}),
                                 dictionaryOf({{"Style", "Accent"},
                                               {"DarkMode", "#0000aa"},
                                               {"LightMode", "#0000bb"},
                                               {"AlphaDark", 0.5},
                                               {"AlphaLight", 0.5}})},
                    WriteBackRow{"a dictionary without a parent", color("#010101", "#020202"),
                                 color("#010101", "#020202")}),
    testsupport::rowName);

TEST_F(Inheritance, AnAbsentValueWritesNothing) {
    const auto button = decodeItem<TestButtonItem>(dictionaryOf({{"Title", "OK"}}));
    EXPECT_EQ(xmlOf(TestButtonItem::encode(button, Encoder())), xmlOf(dictionaryOf({{"Title", "OK"}})));
}

// A font style's colour: taken from its parent complete, kept when the style names its own
// colour by name or gives it as a dictionary.
struct FontColorRow {
    const char* font;
    // Name the resulting colour must carry as its parent. It is optional to match the type that
    // parentModelName returns.
    std::optional<std::string> colorParent;
    std::string darkMode;
    double alphaDark;
    double alphaLight;

    friend void PrintTo(const FontColorRow& row, std::ostream* out) { *out << row.font; }
};

class InheritanceFontColor : public Inheritance, public testing::WithParamInterface<FontColorRow> {};

// The font styles were completed while the library was decoded, so they are read straight from the
// book. The size is 12.0 in each row because the three derived styles take it from "Base".
TEST_P(InheritanceFontColor, IsCompleteAndNeverReplacesWhatTheStyleGave) {
    const TestFontModel* font = m_books.fonts->model(GetParam().font);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->size->rawValue(), 12.0) << GetParam().font;
    const std::optional<TestColorModel>& value = font->color->rawValue();
    ASSERT_TRUE(value.has_value()) << GetParam().font;
    EXPECT_TRUE(value->isParentStyleApplied()) << GetParam().font;
    EXPECT_EQ(value->parentModelName(), GetParam().colorParent) << GetParam().font;
    EXPECT_EQ(value->darkMode->rawValue(), GetParam().darkMode) << GetParam().font;
    EXPECT_EQ(value->alphaDark->rawValue(), GetParam().alphaDark) << GetParam().font;
    EXPECT_EQ(value->alphaLight->rawValue(), GetParam().alphaLight) << GetParam().font;
}

// "Body" gives no colour and receives the one of "Base", already completed from "Accent", hence
// 0.5. "Named" and "Mixed" have their own colour, so nothing of "Accent" may leak in: their
// "AlphaDark" is 1.0, since "Other" gives none, and not 0.5. "Mixed" keeps its own 0.25 for
// "AlphaLight" and takes the rest from "Other".
INSTANTIATE_TEST_SUITE_P(Rows, InheritanceFontColor,
                         testing::Values(FontColorRow{"Base", "Accent", "#0000aa", 0.5, 1.0},
                                         FontColorRow{"Body", "Accent", "#0000aa", 0.5, 1.0},
                                         FontColorRow{"Named", "Other", "#00aa00", 1.0, 1.0},
                                         FontColorRow{"Mixed", "Other", "#00aa00", 1.0, 0.25}),
                         [](const testing::TestParamInfo<FontColorRow>& row) {
                             return testsupport::caseName(row.param.font);
                         });

TEST_F(Inheritance, ARequestNamedByItsModelTakesEveryKeyOfIt) {
    const auto action = decodeItem<TestSendRequestItem>(dictionaryOf({{"Request", "Base"}}));
    const TestRequestModel& request = action.request->rawValue();
    EXPECT_EQ(request.parentModelName(), "Base");
    EXPECT_EQ(request.endpoint->rawValue(), "/base");
    EXPECT_EQ(request.method->rawValue(), "POST");
    EXPECT_EQ(request.headers->rawValue(), (std::map<std::string, std::string>{{"Accept", "json"}}));
    // The request refers to "Base" as its parent but does not take on the identity of that model,
    // so its own model name stays empty.
    EXPECT_EQ(request.modelName(), std::nullopt);
}

// Requests name their parent with "ParentRequest" where colours use "Style". The given endpoint
// wins over "/base", while the method and the headers are filled in.
TEST_F(Inheritance, ARequestDictionaryKeepsItsOwnKeysAndTakesTheRest) {
    const auto action = decodeItem<TestSendRequestItem>(
        dictionaryOf({{"Request", dictionaryOf({{"ParentRequest", "Base"}, {"Endpoint", "/own"}})}}));
    const TestRequestModel& request = action.request->rawValue();
    EXPECT_EQ(request.endpoint->rawValue(), "/own");
    EXPECT_EQ(request.method->rawValue(), "POST");
    EXPECT_TRUE(request.headers->rawValue().has_value());
    EXPECT_TRUE(request.isParentStyleApplied());
}

TEST_F(Inheritance, AKeyUsesTheBookOfTheMomentItsItemWasCreated) {
    // Must be created before the inner session opens, because creation decides which book its
    // colour key uses.
    TestButtonItem early;
    {
        // An inner session with a different "Accent", as when a configuration is loaded again
        // while older items still exist.
        DecodingSession reload;
        decodeBooks(dictionaryOf({{"ColorStyles", dictionaryOf({{"Accent", color("#ffffff", "#ffffff")}})}}));
        TestButtonItem late;
        const KeyedDecodingContainer container =
            Decoder(dictionaryOf({{"Color", "Accent"}, {"Title", "OK"}})).keyedContainer();
        // Both items decode the same container while the inner session is open. Looking the book
        // up at this point would give "#ffffff" for both.
        early.decodeKeys(container);
        late.decodeKeys(container);
        EXPECT_EQ(late.color->rawValue()->darkMode->rawValue(), "#ffffff");
    }
    EXPECT_EQ(early.color->rawValue()->darkMode->rawValue(), "#0000aa");
}

// The assigned value carries just the name "Other". Setting it completes it from the book, so code
// that assigns values need not apply the parent itself.
TEST_F(Inheritance, AssigningAValueCompletesIt) {
    TestButtonItem button;
    button.color->setValue(InheritableValueTraits<std::optional<TestColorModel>>::named("Other"));
    EXPECT_EQ(button.color->rawValue()->darkMode->rawValue(), "#00aa00");
    EXPECT_TRUE(button.color->rawValue()->isParentStyleApplied());
    EXPECT_TRUE(button.color->valueWasSet());
}

// Uses a suite without the fixture, because the first check needs a moment when no session is
// open.
TEST(InheritanceLibrary, BooksAreStoredOnlyWhileDecodingAndSeenByTheirOwnModelType) {
    EXPECT_THROW(Library::store(Library::colorStyles, Book<TestColorModel>()), std::logic_error);
    DecodingSession session;
    // A slot with nothing stored gives an empty book and not a null pointer, so the result can be
    // used directly.
    EXPECT_TRUE(Library::current().book<TestColorModel>(Library::colorStyles)->empty())
        << "a decoding sees no book before it stores one";
    Library::store(Library::colorStyles, Book<TestColorModel>({{"Accent", TestColorModel()}}));
    EXPECT_NE(Library::current().book<TestColorModel>(Library::colorStyles)->model("Accent"), nullptr);
    // The slot now holds colour models. Asking for font models there gives an empty book as well,
    // instead of treating one type as the other.
    EXPECT_TRUE(Library::current().book<TestFontModel>(Library::colorStyles)->empty())
        << "models of another type in the slot are never seen";
}

} // namespace
} // namespace vestril::config::test
