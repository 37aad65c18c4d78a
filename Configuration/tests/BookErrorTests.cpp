/*
 * Checks how building a book fails, at three levels: decoding a root and comparing the whole
 * message, constructing a Book directly and catching the BookError, and reading the text of errors
 * made by hand. Decoding puts the coding path before the BookError's text and the expected type
 * after it, so the first level covers both. The rows also fix which problem wins when there are
 * several: a model's own decoding failure comes before any parent check, and a loop comes before
 * an undefined parent.
 */
#include "BookTestModels.h"
#include "CodingTestPrinters.h"
#include "Configuration/Books/BookError.h"
#include "Configuration/Decoding/DecodingSession.h"
#include "Foundation/tests/CaseNames.h"
#include "KeyTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace vestril::config::test {
namespace {

// The ending that decoding adds after the error text of a colour book. It starts with the line
// break, so it is joined to the text without a separator.
const std::string colorBookType = "\nExpected type: Book<ColorItem> (dictionary).";

// A model with nothing but a parent. It gives no colours, and none of the rows built on it reports
// them, so the parent problems are found first.
PlistValue styled(const char* parent) {
    return dictionaryOf({{"Style", parent}});
}

// A model without a parent. Under the name "A" it gives the walk a harmless first model, so a loop
// further on must still be found.
PlistValue plainColor() {
    return dictionaryOf({{"DarkMode", "#000000"}, {"LightMode", "#FFFFFF"}});
}

PlistValue colorStyles(std::initializer_list<std::pair<std::string, PlistValue>> models) {
    return dictionaryOf({{"ColorStyles", dictionaryOf(models)}});
}

// The label is printed in place of the property list, which keeps test output readable. It must be
// a string literal or live as long, since only the pointer is stored.
struct BookFailureRow {
    const char* what;
    PlistValue root;
    std::string message;

    friend void PrintTo(const BookFailureRow& row, std::ostream* out) { *out << row.what; }
};

class BookDecodingFailure : public testing::TestWithParam<BookFailureRow> {};

// A failure between models belongs to the book and is reported at its path, such as 'ColorStyles'.
// A failure inside one model keeps its deeper path, such as 'ColorStyles.Base', and gets no book
// type at the end. A model that is no dictionary at all counts as a failure of the book.
TEST_P(BookDecodingFailure, ReportsOneExactMessageAtTheBookPath) {
    // Each row gets a session of its own, which stays open until the message has been compared.
    DecodingSession session;
    EXPECT_EQ(configurationErrorOf([&] { decodeBooks(GetParam().root); }), GetParam().message)
        << GetParam().what;
}

// Models are walked in name order, so writing B before A changes nothing. A loop is named after
// the first model met twice, not after the start: with A to B, B to C and C to B the walk goes A,
// B, C, B and reports B. A model that names itself has its own message, even when reached from
// another: A to B, B to B reports B as used in its own value. Loops are sought across all models
// before undefined parents, so B and C naming each other win over A's missing parent.
INSTANTIATE_TEST_SUITE_P(
    Rows, BookDecodingFailure,
    testing::Values(
        BookFailureRow{"a model naming itself", colorStyles({{"Base", styled("Base")}}),
                       "Decoding error at 'ColorStyles'. Variable 'Base) used within its own initial value" +
                           colorBookType},
        BookFailureRow{"a model naming itself that an earlier model names",
                       colorStyles({{"A", styled("B")}, {"B", styled("B")}}),
                       "Decoding error at 'ColorStyles'. Variable 'B) used within its own initial value" +
                           colorBookType},
        BookFailureRow{
            "a pair loop through the first model", colorStyles({{"A", styled("B")}, {"B", styled("A")}}),
            "Decoding error at 'ColorStyles'. Circular reference for ColorItems involving A" + colorBookType},
        BookFailureRow{
            "the same pair written in the other order", colorStyles({{"B", styled("A")}, {"A", styled("B")}}),
            "Decoding error at 'ColorStyles'. Circular reference for ColorItems involving A" + colorBookType},
        BookFailureRow{"a pair loop not through the first model",
                       colorStyles({{"A", plainColor()}, {"B", styled("C")}, {"C", styled("B")}}),
                       "Decoding error at 'ColorStyles'. Circular reference for ColorItems involving B" +
                           colorBookType},
        BookFailureRow{"a chain that runs into a loop: the first model met again",
                       colorStyles({{"A", styled("B")}, {"B", styled("C")}, {"C", styled("B")}}),
                       "Decoding error at 'ColorStyles'. Circular reference for ColorItems involving B" +
                           colorBookType},
        BookFailureRow{"a loop of three through the first model",
                       colorStyles({{"A", styled("B")}, {"B", styled("C")}, {"C", styled("A")}}),
                       "Decoding error at 'ColorStyles'. Circular reference for ColorItems involving A" +
                           colorBookType},
        BookFailureRow{"a loop beats an undefined parent named earlier",
                       colorStyles({{"A", styled("Missing")}, {"B", styled("C")}, {"C", styled("B")}}),
                       "Decoding error at 'ColorStyles'. Circular reference for ColorItems involving B" +
                           colorBookType},
        BookFailureRow{"an undefined parent",
                       dictionaryOf({{"FontStyles", dictionaryOf({{"Title", styled("Body")}})}}),
                       "Decoding error at 'FontStyles'. FontItem Title has an undefined parent Body"
                       "\nExpected type: Book<FontItem> (dictionary)."},
        BookFailureRow{
            "a request model naming itself",
            dictionaryOf({{"APIRequests",
                           dictionaryOf({{"Models", dictionaryOf({{"Base", dictionaryOf({{"ParentRequest",
                                                                                          "Base"}})}})}})}}),
            "Decoding error at 'APIRequests.Models'. Variable 'Base) used within its own initial value"
            "\nExpected type: Book<APIRequestItem> (dictionary)."},
        BookFailureRow{
            "request models naming each other",
            dictionaryOf({{"APIRequests",
                           dictionaryOf({{"Models",
                                          dictionaryOf({{"A", dictionaryOf({{"ParentRequest", "B"}})},
                                                        {"B", dictionaryOf({{"ParentRequest", "A"}})}})}})}}),
            "Decoding error at 'APIRequests.Models'. Circular reference for APIRequestItems involving A"
            "\nExpected type: Book<APIRequestItem> (dictionary)."},
        BookFailureRow{"a model's own failure passes unchanged",
                       colorStyles({{"Base", dictionaryOf({{"DarkMode", "#000000"},
                                                           {"LightMode", "#FFFFFF"},
                                                           {"AlphaDark", 2.0}})}}),
                       "Decoding error at 'ColorStyles.Base'. Wrong value 2.0 in allowed range 0.0...1.0 at "
                       "ColorStyles.Base.AlphaDark."},
        BookFailureRow{
            "a model's failure comes before any parent check",
            colorStyles({{"A", styled("A")}, {"B", dictionaryOf({{"Style", 1}})}}),
            "Decoding error at 'ColorStyles.B.Style'. The data couldn't be read because it isn't in the "
            "correct format.\nExpected type: string."},
        BookFailureRow{
            "a book that is no dictionary", dictionaryOf({{"ColorStyles", "Base"}}),
            "Decoding error at 'ColorStyles'. The data couldn't be read because it isn't in the correct "
            "format." +
                colorBookType},
        BookFailureRow{
            "a model that is no dictionary", colorStyles({{"Base", 3}}),
            "Decoding error at 'ColorStyles'. The data couldn't be read because it isn't in the correct "
            "format." +
                colorBookType}),
    testsupport::rowName);

// A model type whose parent application never marks it applied.
struct StubbornModel : Inheritable<StubbornModel> {
    // This name, not the C++ one, is what the error text is expected to start with.
    static std::string simpleTypeName() { return "StubbornItem"; }
    static ConfigCodingKey parentModelNameKey() { return "Parent"; }

    // Doing nothing leaves the applied mark unset, which is the condition the book has to notice
    // after calling this.
    void applyParent(const BookProtocol*) override {}
};

TEST(BookError, AModelLeftUnappliedStopsTheBook) {
    try {
        // The model names no parent and must still be marked as applied. A new model type
        // therefore has to set the mark in its applyParent even when there is nothing to inherit.
        Book<StubbornModel>({{"A", StubbornModel()}});
        // Reached only if the constructor does not throw; without it the test would pass silently
        // in that case.
        FAIL() << "no failure";
    } catch (const BookError& error) {
        EXPECT_EQ(error.errorCase(), BookError::Case::parentModelNotApplied);
        EXPECT_EQ(
            error.description(),
            "StubbornItem model doesn't change its isParentModelApplied property when applying parent model");
    }
}

TEST(BookError, CarriesTheModelItNames) {
    // Neither model is given a name of its own, only a parent. The error is still expected to name
    // "A", so the name comes from the key under which the model is put into the book.
    TestColorModel a;
    a.setParentModelName("B");
    TestColorModel b;
    b.setParentModelName("A");
    try {
        Book<TestColorModel>({{"A", a}, {"B", b}});
        FAIL() << "no failure";
    } catch (const BookError& error) {
        // The fields let a caller tell the case and the models apart without parsing the text. The
        // type name is singular here, and the message forms the plural "ColorItems" from it.
        EXPECT_EQ(error.errorCase(), BookError::Case::circularReference);
        EXPECT_EQ(error.modelTypeName(), "ColorItem");
        EXPECT_EQ(error.modelName(), "A");
        // This is the parent of the named model: the walk goes A, B, A, so A is reported together
        // with B, the parent it names.
        EXPECT_EQ(error.parentModelName(), "B");
    }
}

// Holds a finished error, so these rows test the wording alone, without a book or a decoding
// session.
struct TextRow {
    const char* what;
    BookError error;
    std::string description;

    friend void PrintTo(const TextRow& row, std::ostream* out) { *out << row.what; }
};

// Sets both names directly, because no book is there to assign them. Passing nullopt gives a model
// without that name, a state the error texts must also cope with.
TestColorModel named(std::optional<std::string> name, std::optional<std::string> parent) {
    TestColorModel model;
    model.setModelName(std::move(name));
    model.setParentModelName(std::move(parent));
    return model;
}

class BookErrorText : public testing::TestWithParam<TextRow> {};

TEST_P(BookErrorText, IsExact) {
    EXPECT_EQ(GetParam().error.description(), GetParam().description) << GetParam().what;
    // The inherited what() must give the same text as description(). It returns a C string, so the
    // characters are compared; EXPECT_EQ on two such pointers would compare addresses.
    EXPECT_STREQ(GetParam().error.what(), GetParam().description.c_str()) << GetParam().what;
}

// The two missing names are treated differently: a model without a name is called "Undefined",
// while a missing parent name becomes empty text, which leaves the space after "parent" at the end
// of the message. The last case takes a model type as template argument and no model, since its
// text speaks of the type as a whole.
INSTANTIATE_TEST_SUITE_P(
    Rows, BookErrorText,
    testing::Values(TextRow{"own definition, no closing quotation mark",
                            BookError::ownDefinition(named("A", "A")),
                            "Variable 'A) used within its own initial value"},
                    TextRow{"own definition of a model without a name",
                            BookError::ownDefinition(named(std::nullopt, std::nullopt)),
                            "Variable 'Undefined) used within its own initial value"},
                    TextRow{"circular reference", BookError::circularReference(named("Accent", "Base")),
                            "Circular reference for ColorItems involving Accent"},
                    TextRow{"undefined parent", BookError::undefinedParentModel(named("Title", "Body")),
                            "ColorItem Title has an undefined parent Body"},
                    TextRow{"undefined parent of a model without names",
                            BookError::undefinedParentModel(named(std::nullopt, std::nullopt)),
                            "ColorItem Undefined has an undefined parent "},
                    TextRow{"parent not applied", BookError::parentModelNotApplied<TestRequestModel>(),
                            "APIRequestItem model doesn't change its isParentModelApplied property when "
                            "applying parent model"}),
    testsupport::rowName);

} // namespace
} // namespace vestril::config::test
