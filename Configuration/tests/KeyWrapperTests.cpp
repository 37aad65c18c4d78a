/*
 * Exercises KeyWrapper through its whole life: declaration, decoding, assignment, copying, range
 * checks, encoding and release. Most tests build a plist dictionary in memory, read it through a
 * keyed container placed at a fixed item path, and then compare the wrapper's value, its presence
 * flags or the exact error text. Encoding runs the other way, into a fresh container whose
 * dictionary is compared whole. Table-driven suites send many rows through one test body. Tests
 * that look at placeholder records open a DecodingSession before they decode, because the records
 * are read from its context.
 */
#include "CodingTestPrinters.h"
#include "Configuration/Decoding/DecodingSession.h"
#include "Configuration/Keys/KeyWrapper.h"
#include "Configuration/Keys/KeyWrapperDefinitions.h"
#include "Configuration/Keys/KeysCodableItem.h"
#include "Configuration/Variables/ConditionExpression.h"
#include "Foundation/tests/CaseNames.h"
#include "KeyTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vestril::config::test {
namespace {

using Texts = std::vector<std::string>;

// The container is used after the temporary Decoder, and in some tests the dictionary too, has
// been destroyed, so it has to keep hold of what it reads. Pass another path only when a test must
// tell two items apart; the default one appears in the expected error texts.
KeyedDecodingContainer containerOf(const PlistValue& dictionary, const CodingPath& path = componentPath()) {
    return Decoder(dictionary, path).keyedContainer();
}

// A new container for each call means the result holds only what this one call wrote. An empty
// dictionary therefore shows that encodeIfNeeded decided to write nothing.
PlistValue encodedKey(KeyWrapperBase& wrapper) {
    KeyedEncodingContainer container;
    wrapper.encodeIfNeeded(container);
    return container.value();
}

// The presence flags after each event of a wrapper's life, for an array of texts read with or
// without the array strategy.
struct LifecycleRow {
    // Becomes the test's name through eventName, so two events must still differ once their
    // punctuation is replaced: "decode, key present" turns into "decode__key_present".
    const char* event;
    // When true, the array strategy is set before the event runs, so every decode within the event
    // goes through it.
    bool strategy;
    std::function<void(KeyWrapper<Texts>&)> act;
    Texts value;
    // Turned on by a decode that finds the key and by an assignment, an in-place change or a copy;
    // turned off again by a reset.
    bool valueWasSet;
    // Tells whether decoding found the key, not whether the value is still the decoded one:
    // neither an assignment nor a reset after the decode clears it.
    bool wasGiven;
    // Empty until a decode runs. A decode that finds no key sets it as well, so it says where the
    // wrapper was looked for, not that a value was there.
    std::string decodingPath;
};

class KeyWrapperLifecycle : public testing::TestWithParam<LifecycleRow> {};

// GoogleTest takes only letters, digits and underscores in the name of a parameterized case, while
// the events are written as readable phrases.
std::string eventName(const testing::TestParamInfo<LifecycleRow>& row) {
    std::string name = row.param.event;
    for (char& c : name) {
        // The cast matters because std::isalnum is undefined for negative arguments, which a plain
        // char can produce.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

// The text form of componentPath(). It ends at the item and leaves out the key, so decodingPath()
// is expected without ".Items".
const std::string itemPath = "Slides[0].Containers[0].Components[1]";

const auto decodeGiven = [](KeyWrapper<Texts>& wrapper) {
    wrapper.decode(containerOf(dictionaryOf({{"Items", arrayOf({"a", "b"})}})));
};
// The wrapper under test is optional, so an empty dictionary is an absent key and not an error.
const auto decodeEmpty = [](KeyWrapper<Texts>& wrapper) { wrapper.decode(containerOf(dictionaryOf({}))); };

TEST_P(KeyWrapperLifecycle, SetsValueAndFlags) {
    const LifecycleRow& row = GetParam();
    // Optional, so that the events can decode an absent key without throwing. Each row starts from
    // a new wrapper, and no flag carries over from another row.
    KeyWrapper<Texts> wrapper("Items", {"default"}, RequirementType::optional);
    // Set after construction here; the array strategy tests further down give it to the
    // constructor, so both ways are covered.
    if (row.strategy) {
        wrapper.setArrayCodingStrategy(ArrayCodingStrategy::customStringConvertible);
    }
    row.act(wrapper);
    EXPECT_EQ(wrapper.rawValue(), row.value);
    EXPECT_EQ(wrapper.valueWasSet(), row.valueWasSet);
    EXPECT_EQ(wrapper.wasGivenValueWhileDecoding(), row.wasGiven);
    EXPECT_EQ(wrapper.decodingPath(), row.decodingPath);
    // No event may touch the declared default, since resetToDefault goes back to it. After the
    // copy row it is still "default", not "copied".
    EXPECT_EQ(wrapper.initialDefaultValue(), Texts{"default"});
}

INSTANTIATE_TEST_SUITE_P(
    Events, KeyWrapperLifecycle,
    testing::Values(
        LifecycleRow{"creation", false, [](auto&) {}, {"default"}, false, false, ""},
        LifecycleRow{"decode, key present", false, decodeGiven, {"a", "b"}, true, true, itemPath},
        LifecycleRow{"decode, optional key absent", false, decodeEmpty, {"default"}, false, false, itemPath},
        LifecycleRow{"decode absent after an assignment keeps it",
                     false,
                     [](auto& w) {
                         // An absent key does not fall back to the default: the assigned value and
                         // its flag survive, and the decode leaves only its path behind.
                         w.setValue({"set"});
                         decodeEmpty(w);
                     },
                     {"set"},
                     true,
                     false,
                     itemPath},
        LifecycleRow{"decode absent after a decode keeps the flags",
                     false,
                     [](auto& w) {
                         // Without the strategy, the second decode finds nothing and leaves both
                         // flags as the first one set them, so wasGiven stays true although the
                         // last dictionary was empty.
                         decodeGiven(w);
                         decodeEmpty(w);
                     },
                     {"a", "b"},
                     true,
                     true,
                     itemPath},
        LifecycleRow{"strategy, given", true, decodeGiven, {"a", "b"}, true, true, itemPath},
        LifecycleRow{"strategy, not given",
                     true,
                     [](auto& w) {
                         // The same two calls as in the row without the strategy, with one
                         // difference: the absent key now turns wasGiven off, while the value and
                         // valueWasSet stay from the first decode.
                         decodeGiven(w);
                         decodeEmpty(w);
                     },
                     {"a", "b"},
                     true,
                     false,
                     itemPath},
        LifecycleRow{"assignment",
                     false,
                     [](auto& w) {
                         // Decoding first shows that the assignment replaces the value and keeps
                         // the record that the file had given one.
                         decodeGiven(w);
                         w.setValue({"new"});
                     },
                     {"new"},
                     true,
                     true,
                     itemPath},
        LifecycleRow{"in-place change",
                     false,
                     [](auto& w) { w.changeValue([](Texts& v) { v.push_back("more"); }); },
                     {"default", "more"},
                     true,
                     false,
                     ""},
        LifecycleRow{"copy",
                     false,
                     [](auto& w) {
                         // The source was never set and holds only its default, yet the target
                         // counts as set: copying is treated as an assignment, whatever the flags
                         // of the source.
                         KeyWrapper<Texts> other("Other", {"copied"}, RequirementType::required);
                         w.copy(other);
                     },
                     {"copied"},
                     true,
                     false,
                     ""},
        LifecycleRow{"reset after decode",
                     false,
                     [](auto& w) {
                         // The reset takes back the value and valueWasSet only. wasGiven and the
                         // path still describe the decode that happened.
                         decodeGiven(w);
                         w.resetToDefault();
                     },
                     {"default"},
                     false,
                     true,
                     itemPath}),
    eventName);

// Declarations are shared by key text and value type: keys of one text but of other value types,
// or other defaults, must each keep their own. The later ones are asked for at another site of
// the same text, so that they are found by their text and not by the site alone.
TEST(KeyWrapperSharedDeclaration, IsSharedOnlyByTheSameTextTypeAndDeclaration) {
    // One static array serves both sites, so they have the same text at the same address, and
    // sizeof counts its closing null: 17 letters make 18.
    static const char name[] = "SharedAcrossTypes";
    struct Owner {};
    // This site and the next differ only in the number 8 or 16, which makes them two places with
    // one key text.
    const KeySite first{&typeid(Owner), 8, name, sizeof name};
    const KeySite later{&typeid(Owner), 16, name, sizeof name};
    const RequirementArgument optionalKey{RequirementType::optional};
    const auto text = KeyWrapper<std::string>::sharedDeclarationAt(first, "one", optionalKey, nullptr);
    const auto flag = KeyWrapper<bool>::sharedDeclarationAt(first, true, optionalKey, nullptr);
    const auto number = KeyWrapper<double>::sharedDeclarationAt(first, 2.5, optionalKey, nullptr);
    // Pointers to declarations of different value types cannot be compared directly, so both are
    // turned into plain addresses. Three value types at one site must give three separate objects.
    EXPECT_NE(static_cast<const void*>(flag.get()), static_cast<const void*>(text.get()));
    EXPECT_NE(static_cast<const void*>(number.get()), static_cast<const void*>(flag.get()));
    EXPECT_EQ(text->initialDefaultValue, "one");
    EXPECT_TRUE(flag->initialDefaultValue);
    EXPECT_EQ(number->initialDefaultValue, 2.5);

    // With text, type, default, requirement and settings all equal, the other site gets the very
    // same object back, not an equal copy.
    EXPECT_EQ(KeyWrapper<std::string>::sharedDeclarationAt(later, "one", optionalKey, nullptr), text);
    EXPECT_EQ(KeyWrapper<bool>::sharedDeclarationAt(later, true, optionalKey, nullptr), flag);
    // From here each request changes one thing against a declaration already made: first the
    // default, then the requirement, then the range. Each change must lead to a separate
    // declaration.
    EXPECT_NE(KeyWrapper<std::string>::sharedDeclarationAt(later, "two", optionalKey, nullptr), text);
    EXPECT_NE(
        KeyWrapper<std::string>::sharedDeclarationAt(later, "one", {RequirementType::required}, nullptr),
        text);
    // Passed by address where the earlier requests passed null for no settings, so the range is
    // the only difference from `number`.
    const KeySettings range(ClosedRange{0, 3});
    EXPECT_NE(KeyWrapper<double>::sharedDeclarationAt(later, 2.5, optionalKey, &range), number);

    // A wrapper made from the key list reads its own type's default.
    const std::unique_ptr<CodableKey> made(
        KeyWrapper<bool>::declaredKeyAt(later, false, optionalKey, nullptr));
    // A bool declaration with the default true already exists for this text, so reading false
    // proves that it was not reused. The cast holds because the key was made by KeyWrapper<bool>.
    EXPECT_FALSE(static_cast<const KeyWrapper<bool>&>(*made).rawValue());
}

// One place of a key list that declares its key with the values of the moment: the text,
// default, requirement and range it is given at each construction.
struct MomentaryItem : KeysCodableItem<MomentaryItem> {
    static std::string simpleTypeName() { return "MomentaryItem"; }

    // Taking the name as a reference to an array of 8 characters lets a caller pass one buffer
    // again and again with changing contents. `width` has a fixed name, so an item whose `text` is
    // also called "Width" has two keys of that name.
    MomentaryItem(const char (&name)[8], std::string initial, RequirementType requirement,
                  std::optional<ClosedRange> range)
        : text{this, name, std::move(initial), requirement}, width{this, "Width", std::optional<double>(),
                                                                   optional,
                                                                   range ? KeySettings(*range)
                                                                         : KeySettings()} {}

    Key<std::string> text;
    // Declared after `text`, and members are initialized in that order, so this is the later key
    // when both are named "Width".
    Key<std::optional<double>> width;
};

// Each item made at that place keeps what it was declared with, whatever was declared there
// before or after it, and the ones made earlier keep theirs.
TEST(KeyWrapperSharedDeclaration, APlaceDeclaredWithOtherValuesKeepsEachItemsOwn) {
    struct Made {
        const char* name;
        const char* text;
        RequirementType requirement;
        std::optional<ClosedRange> range;
    };
    // Most rows change a single thing against the row before. The third row repeats the first and
    // the last repeats the second, so a declaration must also be found correctly after others were
    // made at the same place.
    const std::vector<Made> rows = {
        {"Alpha", "one", RequirementType::optional, std::nullopt},
        {"Alpha", "two", RequirementType::optional, std::nullopt},
        {"Alpha", "one", RequirementType::optional, std::nullopt},
        {"Alpha", "one", RequirementType::required, std::nullopt},
        {"Alpha", "one", RequirementType::required, ClosedRange{0, 1}},
        {"Alpha", "one", RequirementType::required, ClosedRange{0, 2}},
        // The same array holding another text.
        {"Gamma", "one", RequirementType::required, ClosedRange{0, 2}},
        {"Alpha", "two", RequirementType::optional, std::nullopt},
    };
    // Lives outside the loop, so that each item is declared from the same address while the text
    // there changes. A lookup that trusted the address alone would give the "Gamma" item the name
    // "Alpha".
    char name[8] = {};
    // No space is reserved, so the vector relocates earlier items as it grows, and their keys must
    // come through that with their own declarations.
    std::vector<MomentaryItem> items;
    for (const Made& row : rows) {
        // Cuts the name to seven characters if need be and always ends it with a null, so the
        // buffer is a valid text whatever it held before.
        std::snprintf(name, sizeof name, "%s", row.name);
        items.emplace_back(name, row.text, row.requirement, row.range);
    }
    // Checked only once all the items exist; a check inside the loop would miss a later
    // declaration that overwrites an earlier one.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const MomentaryItem& item = items[i];
        EXPECT_EQ(item.text->keyName(), rows[i].name);
        EXPECT_EQ(item.text->initialDefaultValue(), rows[i].text);
        EXPECT_EQ(item.text->rawValue(), rows[i].text);
        EXPECT_EQ(item.text->requirement().type, rows[i].requirement);
        EXPECT_EQ(item.width->range(), rows[i].range);
    }
}

// A model's keys copied into an item of its type take the model's key of each name, as the
// model's key map finds it, even where the two declared other names at the same place.
TEST(KeyWrapperSharedDeclaration, KeysNotGivenTakeTheSourcesKeyOfTheirName) {
    struct Row {
        const char* source;
        const char* target;
        // The one key name to leave out of the copying. "None" matches no key of either item, so
        // those rows exclude nothing.
        const char* except;
        const char* text;
        // The expected result of copyKeysNotGiven. It is not a sign that `text` changed: two rows
        // expect true while the target keeps "own".
        bool copied;
    };
    const std::vector<Row> rows = {
        {"Alpha", "Alpha", "None", "source's", true},
        {"Alpha", "Alpha", "Alpha", "own", true},
        // No key of that name in the source.
        {"Gamma", "Alpha", "None", "own", true},
        // The source's map keeps its later "Width", a number, which a text cannot take.
        {"Width", "Width", "None", "own", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.source) + " into " + row.target);
        char name[8] = {};
        std::snprintf(name, sizeof name, "%s", row.source);
        const MomentaryItem source(name, "source's", RequirementType::optional, std::nullopt);
        // Overwrites the buffer the source was declared from, so the source's key has to be found
        // by the name it was made with and not by what the buffer says now.
        std::snprintf(name, sizeof name, "%s", row.target);
        MomentaryItem target(name, "own", RequirementType::optional, std::nullopt);
        // A key that is excluded or has no counterpart is passed over and the result stays true.
        // It is false only in the last row, where the source's "Width" is found but holds a number
        // that the text key cannot take.
        EXPECT_EQ(target.copyKeysNotGiven(source, ConfigCodingKey(row.except)), row.copied);
        EXPECT_EQ(target.text->rawValue(), row.text);
    }
}

TEST(KeyWrapperDecoding, RequiredKeyMissingNamesKeyAndItemPath) {
    KeyWrapper<std::string> text("Text", "", RequirementType::required);
    // The message names the key and the item separately. A value of the wrong type is reported
    // differently, with the key as the last part of the path.
    EXPECT_EQ(configurationErrorOf([&] { text.decode(containerOf(dictionaryOf({}))); }),
              "Missing required key 'Text' at 'Slides[0].Containers[0].Components[1]'.");
    EXPECT_FALSE(text.wasGivenValueWhileDecoding());
    EXPECT_FALSE(text.valueWasSet());
    // The path is recorded even though the decode threw, while both flags stay off.
    EXPECT_EQ(text.decodingPath(), itemPath);
}

TEST(KeyWrapperDecoding, ListCarryingRequirementsDecodeLikeOptional) {
    // Neither "Index" nor "Offset" is in the dictionary, yet decoding this wrapper does not fail:
    // a single decode does not enforce the rule between the two keys.
    KeyWrapper<int> index("Index", 3, KeyRequirement(RequirementType::requiredExcluding, {"Offset"}));
    index.decode(containerOf(dictionaryOf({})));
    EXPECT_EQ(index.rawValue(), 3);
    EXPECT_FALSE(index.wasGivenValueWhileDecoding());
    // The requirement does not make encoding write the key either. The value was never set, so 3
    // stays a default and is left out.
    EXPECT_TRUE(encodedKey(index).asDictionary()->empty());
}

TEST(KeyWrapperDecoding, TypedDecodingFailurePassesUnchanged) {
    KeyWrapper<std::string> text("Text", "", RequirementType::required);
    // The key is present but holds an integer where a text is expected. The decoder's own message
    // comes through as it is, not turned into one about a missing required key.
    EXPECT_EQ(configurationErrorOf([&] {
                  text.decode(containerOf(dictionaryOf({{"Text", 3}})));
              }),
              "Decoding error at 'Slides[0].Containers[0].Components[1].Text'. The data couldn't be read "
              "because it isn't in the correct format.\nExpected type: string.");
    // A failed decode leaves the value as it was before.
    EXPECT_EQ(text.rawValue(), "");
}

TEST(KeyWrapperDecoding, AddressDefaultIsTheRootFolder) {
    // No default is passed here, unlike with the other wrappers, so the value type has to supply
    // one.
    KeyWrapper<Url> address("URL", RequirementType::optional);
    EXPECT_EQ(address.rawValue().absoluteString(), "file:///");
    EXPECT_EQ(address.initialDefaultValue(), address.rawValue());
}

// ---- The array strategy ----

struct StrategyDecodingRow {
    // May be any plist value, not only an array: the last row gives a single text to see how the
    // strategy treats it.
    PlistValue items;
    bool required;
    std::optional<Texts> value; // none: not given
};

class TextArrayStrategyDecoding : public testing::TestWithParam<StrategyDecodingRow> {};

TEST_P(TextArrayStrategyDecoding, KeepsEachElementAsItsText) {
    const auto& row = GetParam();
    KeyWrapper<Texts> items("Items", {"default"},
                            row.required ? RequirementType::required : RequirementType::optional,
                            ArrayCodingStrategy::customStringConvertible);
    // Must be open before the decode for its context to show what was recorded. The "${B}" row is
    // the telling one, since the same value type without the strategy does record its
    // placeholders.
    DecodingSession session;
    items.decode(containerOf(dictionaryOf({{"Items", row.items}})));
    EXPECT_EQ(items.wasGivenValueWhileDecoding(), row.value.has_value());
    // A row without an expected value means the key counted as not given, and then the default has
    // to remain.
    EXPECT_EQ(items.rawValue(), row.value.value_or(Texts{"default"}));
    EXPECT_TRUE(session.context().populatableRecords.records.empty())
        << "the strategy records no placeholders";
}

// One type is chosen for the whole array. In {1, 2.5} the real makes 1 a real too, giving "1.0"
// and "2.5", while {1, 2} stays "1" and "2". An array mixing texts and numbers fits no type, and
// for an optional key that means not given instead of an error.
INSTANTIATE_TEST_SUITE_P(
    Arrays, TextArrayStrategyDecoding,
    testing::Values(StrategyDecodingRow{arrayOf({1, 2}), true, Texts{"1", "2"}},
                    StrategyDecodingRow{arrayOf({7, -3}), false, Texts{"7", "-3"}},
                    StrategyDecodingRow{arrayOf({1, 2.5}), true, Texts{"1.0", "2.5"}},
                    StrategyDecodingRow{arrayOf({0.25, 0.00001}), true, Texts{"0.25", "1e-05"}},
                    StrategyDecodingRow{arrayOf({"a", "${B}"}), true, Texts{"a", "${B}"}},
                    StrategyDecodingRow{arrayOf({}), true, Texts{}},
                    StrategyDecodingRow{arrayOf({"x", 1}), false, std::nullopt},
                    StrategyDecodingRow{PlistValue("x"), false, std::nullopt}),
    [](const testing::TestParamInfo<StrategyDecodingRow>& row) {
        return testsupport::tableCaseName(testsupport::withoutMarkup(xmlOf(row.param.items)) +
                                              (row.param.required ? " required" : " optional"),
                                          row.index);
    });

TEST(TextArrayStrategyFailures, RequiredKeyMixedOrMissingFailsAtTheKeyPath) {
    KeyWrapper<Texts> items("Items", {}, RequirementType::required,
                            ArrayCodingStrategy::customStringConvertible);
    // The same kind of mixture that an optional key passes over is an error for a required one,
    // because 1 and "x" share no type.
    EXPECT_EQ(configurationErrorOf([&] {
                  items.decode(containerOf(dictionaryOf({{"Items", arrayOf({1, "x"})}})));
              }),
              "Unable to decode or encode the array as [Int], [Real], or [String] at "
              "Slides[0].Containers[0].Components[1].Items.");
    // A value that is no array at all gets the same message as a mixed one.
    EXPECT_EQ(configurationErrorOf([&] {
                  items.decode(containerOf(dictionaryOf({{"Items", true}})));
              }),
              "Unable to decode or encode the array as [Int], [Real], or [String] at "
              "Slides[0].Containers[0].Components[1].Items.");
    // The strategy has its own wording for a missing key, with the key inside the path; a required
    // wrapper without the strategy says "Missing required key" instead.
    EXPECT_EQ(configurationErrorOf([&] { items.decode(containerOf(dictionaryOf({}))); }),
              "Missing value for key Slides[0].Containers[0].Components[1].Items.");
    // One wrapper went through all three failures, and none of them marked it as set.
    EXPECT_FALSE(items.valueWasSet());
}

struct StrategyEncodingRow {
    Texts texts;
    PlistValue written;
};

class TextArrayStrategyEncoding : public testing::TestWithParam<StrategyEncodingRow> {};

// The attempts are made for the array as a whole and in this order, so one element that fits no
// number turns all of them into texts.
TEST_P(TextArrayStrategyEncoding, WritesIntegersElseRealsElseTexts) {
    KeyWrapper<Texts> items("Items", {}, RequirementType::required,
                            ArrayCodingStrategy::customStringConvertible);
    items.setValue(GetParam().texts);
    EXPECT_EQ(encodedKey(items), dictionaryOf({{"Items", GetParam().written}}));
}

// "+7" is read as a number and loses its sign character. 9223372036854775808 is one above the
// largest signed 64-bit integer, so it is written as a real. A leading space, a double sign and an
// empty text are no numbers and are written unchanged. An empty array has nothing to convert and
// is written empty.
INSTANTIATE_TEST_SUITE_P(
    Arrays, TextArrayStrategyEncoding,
    testing::Values(StrategyEncodingRow{{"1", "2"}, arrayOf({1, 2})},
                    StrategyEncodingRow{{"+7", "-3"}, arrayOf({7, -3})},
                    StrategyEncodingRow{{"1.5", "2"}, arrayOf({1.5, 2.0})},
                    StrategyEncodingRow{{"9223372036854775808"}, arrayOf({9223372036854775808.0})},
                    StrategyEncodingRow{{"1.5", "x"}, arrayOf({"1.5", "x"})},
                    StrategyEncodingRow{{" 1"}, arrayOf({" 1"})},
                    StrategyEncodingRow{{"+-1"}, arrayOf({"+-1"})}, StrategyEncodingRow{{""}, arrayOf({""})},
                    StrategyEncodingRow{{}, arrayOf({})}),
    [](const testing::TestParamInfo<StrategyEncodingRow>& row) {
        return testsupport::tableCaseName(testing::PrintToString(row.param.texts), row.index);
    });

// ---- Writing back ----

TEST(KeyWrapperEncoding, WritesOnlyRequiredOrSetKeys) {
    KeyWrapper<std::string> required("Text", "default", RequirementType::required);
    KeyWrapper<std::optional<std::string>> label("Label", std::nullopt, RequirementType::optional);
    KeyWrapper<bool> flag("IsLarge", false, RequirementType::optional);
    // Never decoded or assigned, yet written: a required key puts out even its default, while the
    // optional flag below is left out in the same state.
    EXPECT_EQ(encodedKey(required), dictionaryOf({{"Text", "default"}}));
    EXPECT_EQ(encodedKey(flag), dictionaryOf({}));

    // Decoding an absent key is not the same as setting it, so nothing is written back that the
    // file did not contain.
    label.decode(containerOf(dictionaryOf({})));
    EXPECT_EQ(encodedKey(label), dictionaryOf({}));
    label.decode(containerOf(dictionaryOf({{"Label", "Hello"}})));
    EXPECT_EQ(encodedKey(label), dictionaryOf({{"Label", "Hello"}}));

    // The value equals the default and is written all the same. What counts is that it was set,
    // not that it differs; the reset afterwards makes the key vanish again.
    flag.setValue(false);
    EXPECT_EQ(encodedKey(flag), dictionaryOf({{"IsLarge", false}}));
    flag.resetToDefault();
    EXPECT_EQ(encodedKey(flag), dictionaryOf({}));

    // The label held "Hello" before, so assigning no value is how an optional key is taken out of
    // the written dictionary.
    label.setValue(std::nullopt);
    EXPECT_EQ(encodedKey(label), dictionaryOf({})) << "an absent value writes nothing";
}

// ---- Range ----

struct RangeRow {
    std::optional<double> value;
    std::string failure; // empty: passes
};

class KeyWrapperRange : public testing::TestWithParam<RangeRow> {};

TEST_P(KeyWrapperRange, BoundsAreAllowedAndNaNNeverIs) {
    // Construction accepts a value outside the range. Only checkRange refuses it, so a wrapper can
    // hold 1.01 until it is checked.
    KeyWrapper<std::optional<double>> width("PercentWidth", GetParam().value, RequirementType::optional,
                                            ClosedRange{0, 1});
    // Stands in for a decode, so that the message has an item path to put before the key:
    // "Slides[0].PercentWidth".
    width.setDecodingPath("Slides[0]");
    if (GetParam().failure.empty()) {
        EXPECT_NO_THROW(width.checkRange());
    } else {
        EXPECT_EQ(configurationErrorOf([&] { width.checkRange(); }), GetParam().failure);
    }
}

// Both ends belong to the range, and an absent value has nothing to check. NaN needs its own row
// because every ordered comparison with it is false: a test for "below 0 or above 1" would let it
// through.
INSTANTIATE_TEST_SUITE_P(
    Values, KeyWrapperRange,
    testing::Values(
        RangeRow{0.0, ""}, RangeRow{1.0, ""}, RangeRow{0.5, ""}, RangeRow{std::nullopt, ""},
        RangeRow{1.01, "Wrong value 1.01 in allowed range 0.0...1.0 at Slides[0].PercentWidth."},
        RangeRow{-0.01, "Wrong value -0.01 in allowed range 0.0...1.0 at Slides[0].PercentWidth."},
        RangeRow{std::nan(""), "Wrong value nan in allowed range 0.0...1.0 at Slides[0].PercentWidth."},
        RangeRow{std::numeric_limits<double>::infinity(),
                 "Wrong value inf in allowed range 0.0...1.0 at Slides[0].PercentWidth."}),
    [](const testing::TestParamInfo<RangeRow>& row) {
        return testsupport::tableCaseName(testing::PrintToString(row.param.value), row.index);
    });

TEST(KeyWrapperRangeKinds, PlainRealsAreCheckedIntegersAndUnrangedKeysPass) {
    // Never decoded and given no path, so the message names the key alone.
    KeyWrapper<double> alpha("Alpha", std::nan(""), RequirementType::optional, ClosedRange{0, 1});
    EXPECT_EQ(configurationErrorOf([&] { alpha.checkRange(); }),
              "Wrong value nan in allowed range 0.0...1.0 at Alpha.");
    // 40 lies far outside 0 to 1 and still passes: a range given to an integer key is not enforced
    // by this check.
    KeyWrapper<int> index("Index", 40, RequirementType::optional, ClosedRange{0, 1});
    EXPECT_NO_THROW(index.checkRange());
    // NaN is refused only where a range was declared.
    KeyWrapper<double> unranged("Size", std::nan(""), RequirementType::optional);
    EXPECT_NO_THROW(unranged.checkRange());
}

// ---- Copy and equality ----

// A wrapper of a derived kind over the same value type.
class DerivedTextWrapper : public KeyWrapper<std::string> {
public:
    using KeyWrapper::KeyWrapper;
};

TEST(KeyWrapperCopy, TakesTheValueOfTheSameValueTypeOnly) {
    KeyWrapper<std::string> text("Text", "", RequirementType::optional);
    // Another wrapper class with the same value type. Copying goes by the value type, so this must
    // be accepted.
    DerivedTextWrapper derived("Title", "from derived", RequirementType::required);
    text.copy(derived);
    EXPECT_EQ(text.rawValue(), "from derived");
    EXPECT_TRUE(text.valueWasSet());
    EXPECT_EQ(text.requirement(), KeyRequirement(RequirementType::optional)) << "only the value is copied";

    KeyWrapper<int> index("Index", 1, RequirementType::optional);
    // The failed copy must leave the target alone, which is why its earlier value is read once
    // more afterwards.
    EXPECT_EQ(configurationErrorOf([&] { text.copy(index); }),
              "Cannot copy Index into Text as they do no have the same Value type.");
    EXPECT_EQ(text.rawValue(), "from derived");
}

TEST(KeyWrapperEquality, ComparesKeysAndValuesOnly) {
    KeyWrapper<std::string> a("Text", "x", RequirementType::required);
    KeyWrapper<std::string> b("Text", "x", RequirementType::optional);
    // Decoding the same text gives `b` other flags than `a` has, on top of its other requirement,
    // and the two must still be equal.
    b.decode(containerOf(dictionaryOf({{"Text", "x"}})));
    EXPECT_TRUE(a == b) << "requirements and flags are not compared";
    EXPECT_TRUE(a.isEqual(b));

    b.setValue("y");
    EXPECT_FALSE(a == b);
    KeyWrapper<std::string> otherKey("Title", "x", RequirementType::required);
    EXPECT_FALSE(a == otherKey);
    // A key made from the text "1" and one made from the integer 1 are different keys, although
    // their values match here.
    KeyWrapper<std::string> textKey("1", "x", RequirementType::required);
    KeyWrapper<std::string> integerKey(ConfigCodingKey::fromInt(1), "x", RequirementType::required);
    EXPECT_FALSE(textKey == integerKey) << "the integer part of the key counts";
    // Another value type makes isEqual answer false, whereas copy throws for the same mismatch.
    KeyWrapper<int> otherType("Text", 1, RequirementType::required);
    EXPECT_FALSE(a.isEqual(otherType));
}

// ---- Placeholder records and expression variables ----

TEST(KeyWrapperPlaceholderRecords, RecordsEveryPopulatableValueWithTheItemPath) {
    DecodingSession session;
    const auto container = containerOf(dictionaryOf({{"Text", "Hi ${USER_NAME} ${A}"},
                                                     {"Plain", "no placeholder"},
                                                     {"Label", "${B}"},
                                                     {"URL", "${VESTRIL_DIRECTORY}/logo.png"},
                                                     {"Tags", arrayOf({"${C}", "x"})},
                                                     {"Index", 3}}));
    // Each wrapper is a temporary that is gone at the end of its statement. The records outlive it
    // because they belong to the session.
    KeyWrapper<std::string>("Text", "", RequirementType::required).decode(container);
    KeyWrapper<std::string>("Plain", "", RequirementType::required).decode(container);
    KeyWrapper<std::optional<std::string>>("Label", std::nullopt, RequirementType::optional)
        .decode(container);
    KeyWrapper<std::optional<std::string>>("Absent", std::nullopt, RequirementType::optional)
        .decode(container);
    KeyWrapper<std::optional<Url>>("URL", std::nullopt, RequirementType::optional).decode(container);
    KeyWrapper<Texts>("Tags", {}, RequirementType::optional).decode(container);
    KeyWrapper<int>("Index", 0, RequirementType::optional).decode(container);
    // "Again" is not in the dictionary, so this wrapper keeps its default. That default uses the
    // same variables as "Text", and the set holds a single record for them.
    KeyWrapper<std::string>("Again", "Hi ${USER_NAME} ${A}", RequirementType::optional).decode(container);

    using Record = VariablesRecords::Record;
    // Eight wrappers lead to five records, as equal ones fold together in the set. "Plain"
    // accounts for the one with no variables, and the path is the item's, without the key.
    EXPECT_EQ(session.context().populatableRecords.records,
              (std::set<Record>{{{"USER_NAME", "A"}, itemPath},
                                {{}, itemPath},
                                {{"B"}, itemPath},
                                {{"VESTRIL_DIRECTORY"}, itemPath},
                                {{"C"}, itemPath}}));
}

// A value without placeholders is recorded once per item path, whichever paths came between, and
// again in a later decoding.
TEST(KeyWrapperPlaceholderRecords, ValuesWithoutPlaceholdersAreRecordedAtEachPath) {
    const PlistValue plain = dictionaryOf({{"Text", "no placeholder"}, {"Label", "${B}"}});
    const auto decodeInto = [&](const KeyedDecodingContainer& container) {
        KeyWrapper<std::string>("Text", "", RequirementType::required).decode(container);
        KeyWrapper<std::optional<std::string>>("Label", std::nullopt, RequirementType::optional)
            .decode(container);
    };
    using Record = VariablesRecords::Record;
    const CodingPath otherPath{"Slides", ConfigCodingKey::index(1)};
    {
        // Confined to this block, so that it has ended before the later session opens.
        DecodingSession session;
        const auto first = containerOf(plain);
        const auto second = containerOf(plain, otherPath);
        decodeInto(first);
        decodeInto(second);
        // Goes back to the first path after another one came between. Two values at two paths make
        // four records, however often a path is visited.
        decodeInto(first);
        EXPECT_EQ(
            session.context().populatableRecords.records,
            (std::set<Record>{{{}, itemPath}, {{"B"}, itemPath}, {{}, "Slides[1]"}, {{"B"}, "Slides[1]"}}));
    }
    // If anything were remembered from the first session, the record without variables would be
    // taken for a repeat and be missing here.
    DecodingSession later;
    decodeInto(containerOf(plain));
    EXPECT_EQ(later.context().populatableRecords.records,
              (std::set<Record>{{{}, itemPath}, {{"B"}, itemPath}}));
}

TEST(KeyWrapperExpressionVariables, OnlyTextsAnswer) {
    KeyWrapper<std::string> text("Text", "${A} and ${B}", RequirementType::required);
    KeyWrapper<std::optional<std::string>> label("Label", "${C}", RequirementType::optional);
    KeyWrapper<std::optional<ConditionExpression>> condition(
        "Condition", ConditionExpression::parse("DD == 1"), RequirementType::optional);
    KeyWrapper<std::optional<Url>> url("URL", urlFromConfigurationText("https://x/${E}"),
                                       RequirementType::optional);
    // Of the four wrappers only the plain text one reports its placeholders. The optional text
    // holds "${C}" and the address "${E}", and both answer with an empty set.
    EXPECT_EQ(text.expressionVariables(), (std::set<std::string>{"A", "B"}));
    EXPECT_TRUE(label.expressionVariables().empty());
    EXPECT_TRUE(condition.expressionVariables().empty());
    EXPECT_TRUE(url.expressionVariables().empty());
}

// Wrappers share the blocks they are taken from: whatever order they are released in, on
// whichever thread, a wrapper still held keeps its own value, and wrappers made after a release
// never lie over one still held.
TEST(KeyWrapperBlocks, HeldWrappersKeepTheirValuesAcrossReleasesOnAnyThread) {
    using Held = std::vector<std::pair<std::unique_ptr<CodableKey>, std::string>>;
    // Counts on through all the calls, so no two wrappers share a value and one lying over another
    // would show up as a wrong text.
    int made = 0;
    const auto make = [&](Held& into, int count) {
        for (int each = 0; each < count; ++each) {
            std::string value = "value number " + std::to_string(made++) + " of the wrappers";
            // The text goes into the wrapper as a copy. std::move only marks it as movable, and
            // the move itself happens inside emplace_back, after make_unique has returned, so the
            // order of the two arguments does not matter.
            into.emplace_back(
                std::make_unique<KeyWrapper<std::string>>("Text", value, RequirementType::optional),
                std::move(value));
        }
    };
    const auto expectIntact = [](const Held& held, const char* stage) {
        for (const auto& [wrapper, value] : held) {
            // A failed ASSERT leaves only this lambda. One mismatch ends the walk through the
            // wrappers, and the test goes on to its next stage.
            ASSERT_EQ(static_cast<const KeyWrapper<std::string>&>(*wrapper).rawValue(), value) << stage;
            ASSERT_EQ(wrapper->keyName(), "Text") << stage;
        }
    };

    Held kept;
    Held released;
    // Runs of 2000 go by turns to `released` (rounds 0 and 2) and `kept` (rounds 1 and 3), so
    // releasing the first group frees room between wrappers that are still held.
    for (int round = 0; round < 4; ++round) {
        make(round % 2 ? kept : released, 2000);
    }
    released.clear();
    // Fewer than the 4000 just released, which gives the new wrappers the chance to take over
    // freed room next to the held ones.
    make(kept, 3000);
    expectIntact(kept, "after releasing every other run of wrappers");

    // Half of them released on another thread while this one makes more.
    Held elsewhere(std::make_move_iterator(kept.begin() + 2000), std::make_move_iterator(kept.end()));
    // The entries from 2000 on were moved out and hold null pointers now. They have to go before
    // expectIntact dereferences each wrapper.
    kept.resize(2000);
    // The thread touches only `elsewhere`, and this one only `kept` and the counter. What the two
    // have in common is the storage behind the wrappers.
    std::thread releasing([&] { elsewhere.clear(); });
    make(kept, 3000);
    // Joined before the check, so that the release has finished and any damage it did is visible.
    releasing.join();
    expectIntact(kept, "after a release on another thread");

    // Made on another thread, released on this one after the other thread ended.
    Held fromThere;
    // `make` changes the shared counter, which is not atomic. Joining at once keeps this thread
    // from using it at the same time.
    std::thread making([&] { make(fromThere, 3000); });
    making.join();
    expectIntact(fromThere, "made on a thread that ended");
    fromThere.clear();

    kept.clear();
    make(kept, 3000);
    expectIntact(kept, "after every wrapper was released");
    // The clone must match its original in key and value, the two things isEqual compares.
    const auto copy = kept.front().first->clone();
    EXPECT_TRUE(copy->isEqual(*kept.front().first));
}

} // namespace
} // namespace vestril::config::test
