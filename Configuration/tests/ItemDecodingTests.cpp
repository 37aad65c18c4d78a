/*
 * Exercises the shared machinery that turns a dictionary into an item with declared keys and back,
 * using small test items in place of real configuration ones. A decode reads the keys, then runs
 * the checks on ranges and key combinations, then the item's own hook, and the first failure ends
 * it with one message. Further tests cover nested items in arrays and dictionaries, the map from
 * key names to an item's own wrappers, the paths recorded while decoding, the collection of
 * placeholder names, and the choice of a type from "Type". One test builds items on several
 * threads, because item types share key layout data.
 */
#include "CodingTestPrinters.h"
#include "Configuration/Coding/DecodingFailure.h"
#include "Configuration/Decoding/DecodingSession.h"
#include "DecodingMessages.h"
#include "Foundation/tests/CaseNames.h"
#include "KeyTestItems.h"
#include "KeyTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vestril::config::test {
namespace {

// Appears in messages as 'ActionSets[0].Actions[2]': names are joined by dots and an index follows
// its name in brackets.
const CodingPath actionPath{"ActionSets", ConfigCodingKey::index(0), "Actions", ConfigCodingKey::index(2)};

// A failure leaves as an exception, so callers wrap this in configurationErrorOf or EXPECT_THROW
// when they expect one.
template <class Item> Item decodeAt(const PlistValue& dictionary, const CodingPath& path = actionPath) {
    return Item::decode(Decoder(dictionary, path));
}

TEST(ItemDecoding, ADictionaryWithoutKeysGivesTheDefaultItem) {
    const auto margins = decodeAt<TestMarginsItem>(dictionaryOf({{"Unknown", 1}, {"Type", "File"}}));
    // Equality looks at values and not at paths: the decoded item has recorded where it was read,
    // as the loop below shows, and still equals one that was never decoded.
    EXPECT_EQ(margins, TestMarginsItem());
    for (const auto& key : margins.declaredKeys()) {
        EXPECT_EQ(key->decodingPath(), "ActionSets[0].Actions[2]");
        // An absent key learns its path but is not marked as given, which lets encoding tell a
        // default from a value that was written out.
        EXPECT_FALSE(key->wasGivenValueWhileDecoding());
    }
}

TEST(ItemDecoding, UnknownKeysAreIgnored) {
    // Key names are case-sensitive. If "text" were taken for "Text", the number 5 would fail as a
    // wrong type or replace "Hi".
    const auto text = decodeAt<TestTextItem>(dictionaryOf({{"Text", "Hi"}, {"text", 5}, {"Type", "Text"}}));
    EXPECT_EQ(text.text->rawValue(), "Hi");
    EXPECT_EQ(TestTextItem::encode(text, Encoder()), dictionaryOf({{"Text", "Hi"}}));
}

// The one failure a dictionary reports.
struct FailureRow {
    const char* what;
    PlistValue dictionary;
    // Compared as a whole, so it must hold the complete message with its path.
    std::string message;
};

class JumpDecodingFailure : public testing::TestWithParam<FailureRow> {};

TEST_P(JumpDecodingFailure, ReportsTheFirstFailureInDeclarationOrder) {
    EXPECT_EQ(configurationErrorOf([&] { decodeAt<TestJumpItem>(GetParam().dictionary); }),
              GetParam().message)
        << GetParam().what;
}

// The rows fix the order of the phases. Wrong types and missing keys come first, in declaration
// order: "Condition" is reported although "Title" and "Index" are wrong too. Range and cross-key
// rules follow, again by declaration, so the "Index" and "Offset" rule wins over a width of 1.5.
// The item's own check runs last, refusing index 7 for 5 slides. The refused condition also lacks
// both "Index" and "Offset", yet its decoding error comes first. NaN must fail because it compares
// false with both bounds, so the range has to test for being inside, not outside.
INSTANTIATE_TEST_SUITE_P(
    Rows, JumpDecodingFailure,
    testing::Values(
        FailureRow{"two keys of the wrong type: the first declared",
                   dictionaryOf({{"Title", 1}, {"Index", "x"}, {"Condition", 2}}),
                   "Decoding error at 'ActionSets[0].Actions[2].Condition'. " + wrongFormat +
                       "\nExpected type: string."},
        FailureRow{"a missing required key beats a cross-key rule",
                   dictionaryOf({{"Index", 1}, {"Offset", 1}}),
                   "Missing required key 'Title' at 'ActionSets[0].Actions[2]'."},
        FailureRow{
            "a cross-key rule, at the item's path", dictionaryOf({{"Title", "t"}}),
            R"(Decoding error at 'ActionSets[0].Actions[2]'. One of the keys ["Index", "Offset"] has to be specified. But only one can be specified.)"},
        FailureRow{
            "a range, at the item's path",
            dictionaryOf({{"Title", "t"}, {"Index", 1}, {"PercentWidth", 1.5}}),
            "Decoding error at 'ActionSets[0].Actions[2]'. Wrong value 1.5 in allowed range 0.0...1.0 at "
            "ActionSets[0].Actions[2].PercentWidth."},
        FailureRow{
            "NaN fails every range",
            dictionaryOf({{"Title", "t"}, {"Index", 1}, {"PercentWidth", std::nan("")}}),
            "Decoding error at 'ActionSets[0].Actions[2]'. Wrong value nan in allowed range 0.0...1.0 at "
            "ActionSets[0].Actions[2].PercentWidth."},
        FailureRow{
            "the first key checked by declaration order",
            dictionaryOf({{"Title", "t"}, {"Index", 1}, {"Offset", 1}, {"PercentWidth", 1.5}}),
            R"(Decoding error at 'ActionSets[0].Actions[2]'. One of the keys ["Index", "Offset"] has to be specified. But only one can be specified.)"},
        FailureRow{
            "the check after decoding", dictionaryOf({{"Title", "t"}, {"Index", 7}}),
            "Decoding error at 'ActionSets[0].Actions[2]'. Error at 'ActionSets[0].Actions[2].Index'. When "
            "specified, the index (7) should be greater than or equal to 0 and lesser than the slides count "
            "(5)."},
        FailureRow{
            "a condition the evaluator refuses", dictionaryOf({{"Title", "t"}, {"Condition", "D == 1"}}),
            "Decoding error at 'ActionSets[0].Actions[2].Condition'. Invalid variable name or element: \"D\"."
            "\nExpected type: string."}),
    testsupport::rowName);

TEST(ItemDecoding, AValueThatIsNoDictionaryFailsWithTheDecodersOwnError) {
    // With no key around it, the value fails with the decoder's own exception type. The same
    // mistake under a key, as with "Header" below, becomes a configuration error that names the
    // key's path and the expected item.
    EXPECT_THROW(decodeAt<TestTextItem>(PlistValue("text")), DecodingFailure);
    EXPECT_EQ(
        configurationErrorOf([] {
            decodeAt<TestContainerItem>(dictionaryOf({{"Components", arrayOf({})}, {"Header", "text"}}));
        }),
        "Decoding error at 'ActionSets[0].Actions[2].Header'. " + wrongFormat +
            "\nExpected type: TestTextItem (dictionary).");
    // An element that is no dictionary is reported as a fault of the array, without its index. An
    // element that is a dictionary but fails inside keeps its index in the path.
    EXPECT_EQ(configurationErrorOf([] {
                  decodeAt<TestContainerItem>(dictionaryOf({{"Components", arrayOf({"x"})}}));
              }),
              "Decoding error at 'ActionSets[0].Actions[2].Components'. " + wrongFormat +
                  "\nExpected type: array.");
}

TEST(ItemDecoding, HooksRunOnceAfterValidationAndNeverAfterAFailure) {
    // The list is shared by the whole process, and other tests decode the same item type, so it
    // has to be emptied before it is looked at.
    testDeclaredVariables().clear();
    const CodingPath inputPath{"Slides",     ConfigCodingKey::index(1),
                               "Containers", ConfigCodingKey::index(0),
                               "Components", ConfigCodingKey::index(2)};
    // Three items declare three variables, numbered from 0: "consent-0" to "consent-2", each with
    // the path of the item as a whole rather than of the single element.
    decodeAt<TestCheckboxesItem>(dictionaryOf({{"Variable", "consent"}, {"Items", arrayOf({1, 2.5, 3})}}),
                                 inputPath);
    const std::string path = "Slides[1].Containers[0].Components[2]";
    EXPECT_EQ(testDeclaredVariables(), (std::vector<std::pair<std::string, std::string>>{
                                           {"consent-0", path}, {"consent-1", path}, {"consent-2", path}}));

    // Emptied again so that the check for emptiness below speaks of the failing decode alone.
    // There the items are valid and the width of 2 breaks the range, so a hook that ran before the
    // range check would leave "v-0" behind.
    testDeclaredVariables().clear();
    EXPECT_EQ(configurationErrorOf([&] {
                  decodeAt<TestCheckboxesItem>(
                      dictionaryOf({{"Variable", "v"}, {"Items", arrayOf({"a"})}, {"PercentWidth", 2}}),
                      inputPath);
              }),
              "Decoding error at 'Slides[1].Containers[0].Components[2]'. Wrong value 2.0 in allowed range "
              "0.0...1.0 "
              "at Slides[1].Containers[0].Components[2].PercentWidth.");
    EXPECT_TRUE(testDeclaredVariables().empty());
}

TEST(ItemDecoding, TheArrayStrategyDecidesInsideAnItem) {
    // One number and one text share no element type, so the whole array is refused at the key's
    // path.
    EXPECT_EQ(
        configurationErrorOf([] {
            decodeAt<TestCheckboxesItem>(dictionaryOf({{"Variable", "v"}, {"Items", arrayOf({1, "x"})}}));
        }),
        "Unable to decode or encode the array as [Int], [Real], or [String] at "
        "ActionSets[0].Actions[2].Items.");
    // The strategy picks one type for the whole array. With 2.5 present, 1 is read as a real too
    // and becomes "1.0", and encoding writes reals back rather than texts or integers.
    const auto checkboxes =
        decodeAt<TestCheckboxesItem>(dictionaryOf({{"Variable", "v"}, {"Items", arrayOf({1, 2.5})}}));
    EXPECT_EQ(checkboxes.items->rawValue(), (std::vector<std::string>{"1.0", "2.5"}));
    EXPECT_EQ(TestCheckboxesItem::encode(checkboxes, Encoder()),
              dictionaryOf({{"Variable", "v"}, {"Items", arrayOf({1.0, 2.5})}}));
}

// ---- Arrays, dictionaries and nested items ----

TEST(ItemCollections, EachElementDecodesAtItsPositionAndTheFirstFailureEndsTheArray) {
    // Holds both kinds of collection, to show that an array element extends the path by its
    // position and a dictionary entry by its name.
    const PlistValue container =
        dictionaryOf({{"Components", arrayOf({dictionaryOf({{"Text", "a"}}), dictionaryOf({{"Text", "b"}}),
                                              dictionaryOf({{"Text", "c"}})})},
                      {"Named", dictionaryOf({{"first", dictionaryOf({{"Text", "n"}})}})}});
    const auto decoded = decodeAt<TestContainerItem>(container, {"Slides", ConfigCodingKey::index(0)});
    // Fatal, since the next line indexes the third element.
    ASSERT_EQ(decoded.components->rawValue().size(), 3u);
    EXPECT_EQ(decoded.components->rawValue()[2].text->decodingPath(), "Slides[0].Components[2]");
    EXPECT_EQ(decoded.named->rawValue().at("first").text->decodingPath(), "Slides[0].Named.first");

    // The second element lacks "Text" and the third has it as a number. The report names position
    // 1 and says nothing of position 2, so decoding stops at the first bad element.
    const PlistValue broken =
        dictionaryOf({{"Components", arrayOf({dictionaryOf({{"Text", "a"}}), dictionaryOf({{"Label", "b"}}),
                                              dictionaryOf({{"Text", 3}})})}});
    EXPECT_EQ(configurationErrorOf([&] {
                  decodeAt<TestContainerItem>(broken, {"Slides", ConfigCodingKey::index(0)});
              }),
              "Missing required key 'Text' at 'Slides[0].Components[1]'.");
    // An empty array is a valid value for the key, not a missing one.
    EXPECT_TRUE(decodeAt<TestContainerItem>(dictionaryOf({{"Components", arrayOf({})}}))
                    .components->rawValue()
                    .empty());
}

TEST(ItemCollections, AnAbsentInnerItemKeepsItsUndecodedDefault) {
    TestContainerItem defaults;
    defaults.jump->setValue(TestJumpItem());
    const auto decoded = decodeAt<TestContainerItem>(dictionaryOf({{"Components", arrayOf({})}}));
    EXPECT_EQ(decoded.jump->rawValue(), std::nullopt);
    // A bare jump item has neither "Index" nor "Offset", which decoding would refuse. Making one
    // by default must therefore run no checks, or items that contain it could not be built.
    EXPECT_EQ(TestJumpItem().index->decodingPath(), "")
        << "a default inner item is never decoded or validated";
}

TEST(ItemCollections, EncodesRequiredAndSetKeysWithNestedItems) {
    EXPECT_EQ(TestTextItem::encode(TestTextItem(), Encoder()), dictionaryOf({{"Text", ""}}))
        << "a fresh item writes its required keys with their defaults";
    EXPECT_EQ(TestJumpItem::encode(TestJumpItem(), Encoder()), dictionaryOf({{"Title", ""}}))
        << "keys with list-carrying requirements are not required";

    // The address shows that a round trip need not give back the same text: "$", "{" and "}" are
    // written as %24, %7B and %7D. The other values return unchanged.
    const PlistValue file = dictionaryOf(
        {{"Components", arrayOf({dictionaryOf({{"Text", "a"}, {"Margins", dictionaryOf({{"Top", 2.0}})}})})},
         {"Header", dictionaryOf({{"Text", "h"}, {"URL", "https://example.com/${A}"}})},
         {"Named", dictionaryOf({{"x", dictionaryOf({{"Text", "n"}})}})},
         {"Tags", arrayOf({"t"})}});
    const PlistValue written = TestContainerItem::encode(decodeAt<TestContainerItem>(file), Encoder());
    EXPECT_EQ(xmlOf(written),
              xmlOf(dictionaryOf(
                  {{"Components",
                    arrayOf({dictionaryOf({{"Text", "a"}, {"Margins", dictionaryOf({{"Top", 2.0}})}})})},
                   {"Header", dictionaryOf({{"Text", "h"}, {"URL", "https://example.com/%24%7BA%7D"}})},
                   {"Named", dictionaryOf({{"x", dictionaryOf({{"Text", "n"}})}})},
                   {"Tags", arrayOf({"t"})}})));
    // Written output has to be readable again, so encoding may not leave out a key that decoding
    // requires.
    EXPECT_NO_THROW(decodeAt<TestContainerItem>(written));
}

// ---- Key maps, copies and paths ----

struct DuplicateKeysItem : KeysCodableItem<DuplicateKeysItem> {
    static std::string simpleTypeName() { return "DuplicateKeysItem"; }
    // The two defaults differ on purpose: whichever text is encoded tells which of the keys the
    // map has kept.
    Key<std::string> first{this, "Name", "first", required};
    Key<std::string> second{this, "Name", "second", required};
};

// The map and the list of declared keys play different parts. Encoding goes through the map and
// writes "second" once; decoding visits each declared key, so both receive "given".
TEST(ItemKeyMap, TheLaterOfTwoEqualKeysIsKeptButBothDecode) {
    DuplicateKeysItem item;
    const KeyMap keys = item.codableKeys();
    EXPECT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys.find("Name"), item.second.wrapper());
    EXPECT_EQ(DuplicateKeysItem::encode(item, Encoder()), dictionaryOf({{"Name", "second"}}));

    const auto decoded = decodeAt<DuplicateKeysItem>(dictionaryOf({{"Name", "given"}}));
    EXPECT_EQ(decoded.first->rawValue(), "given");
    EXPECT_EQ(decoded.second->rawValue(), "given");
}

// Names alike in length and first letters, and one name twice with only its earlier key ranged.
struct RangedKeysItem : KeysCodableItem<RangedKeysItem> {
    static std::string simpleTypeName() { return "RangedKeysItem"; }
    Key<std::optional<double>> ratioA{this, "RatioA", std::nullopt, optional, ClosedRange{0, 1}};
    Key<std::optional<double>> ratioB{this, "RatioB", std::nullopt, optional, ClosedRange{0, 1}};
    // The order of these two matters. The map keeps the later "Level", which has no range, so 5.0
    // passes; the other way round it would fail.
    Key<std::optional<double>> rangedLevel{this, "Level", std::nullopt, optional, ClosedRange{0, 1}};
    Key<std::optional<double>> level{this, "Level", std::nullopt, optional};
};

TEST(ItemKeyMap, ChecksAfterDecodingMeetTheKeptKeysInDeclarationOrder) {
    struct Row {
        const char* what;
        PlistValue dictionary;
        // An empty message stands for a decode that must succeed.
        std::string message;
    };
    // In the third row "RatioB" is listed first in the dictionary, but "RatioA" is reported, as
    // the declaration decides. Names of equal length with the same beginning would expose a lookup
    // that compares just a part of the name.
    const std::vector<Row> rows{
        {"in range", dictionaryOf({{"RatioA", 0.5}, {"RatioB", 1.0}}), ""},
        {"the second alike name", dictionaryOf({{"RatioB", 2.0}}),
         "Decoding error at 'ActionSets[0].Actions[2]'. Wrong value 2.0 in allowed range 0.0...1.0 at "
         "ActionSets[0].Actions[2].RatioB."},
        {"the first of two failures", dictionaryOf({{"RatioB", 2.0}, {"RatioA", 3.0}}),
         "Decoding error at 'ActionSets[0].Actions[2]'. Wrong value 3.0 in allowed range 0.0...1.0 at "
         "ActionSets[0].Actions[2].RatioA."},
        {"the earlier of two equal keys is not checked", dictionaryOf({{"Level", 5.0}}), ""},
    };
    for (const auto& row : rows) {
        if (row.message.empty()) {
            EXPECT_NO_THROW(decodeAt<RangedKeysItem>(row.dictionary)) << row.what;
        } else {
            EXPECT_EQ(configurationErrorOf([&] { decodeAt<RangedKeysItem>(row.dictionary); }), row.message)
                << row.what;
        }
    }
}

struct ItemWithoutKeys : KeysCodableItem<ItemWithoutKeys> {
    static std::string simpleTypeName() { return "ItemWithoutKeys"; }
    // Not wrapped in a Key, so it takes no part in decoding or encoding and the encoded dictionary
    // stays empty.
    std::string plainField = "never coded";
};

TEST(ItemKeyMap, AnItemWithoutKeysDecodesAndEncodesNothing) {
    const auto item = decodeAt<ItemWithoutKeys>(dictionaryOf({{"Anything", 1}}));
    EXPECT_TRUE(item.codableKeys().empty());
    // An item with keys decoded at this same path would answer "ActionSets[0]". The path is kept
    // by the keys, so an item without them has none to give.
    EXPECT_EQ(item.itemCodingPath(), "");
    EXPECT_EQ(ItemWithoutKeys::encode(item, Encoder()), dictionaryOf({}));
}

TEST(ItemKeyMap, ACopyOfAnItemMapsItsOwnWrappers) {
    TestTextItem original;
    TestTextItem copy = original;
    EXPECT_EQ(original, copy);
    EXPECT_EQ(copy.codableKeys().find("Text"), copy.text.wrapper());
    // Compares pointers. If the copy still pointed at the original's wrappers, decoding or editing
    // through the map would change the wrong object, and the pointers would dangle once the
    // original is gone.
    EXPECT_NE(original.codableKeys().find("Text"), copy.codableKeys().find("Text"));
    copy.text->setValue("changed");
    EXPECT_EQ(original.text->rawValue(), "");
    EXPECT_NE(original, copy);
}

// Two types whose first keys lie at the same places: their items share the start of their key
// layouts, and each still lists its own keys, whichever type was made first and on whichever thread.
struct TwoKeysItem : KeysCodableItem<TwoKeysItem> {
    static std::string simpleTypeName() { return "TwoKeysItem"; }
    Key<std::string> name{this, "Name", "", optional};
    Key<int> count{this, "Count", 0, optional};
};

struct ThreeKeysItem : KeysCodableItem<ThreeKeysItem> {
    static std::string simpleTypeName() { return "ThreeKeysItem"; }
    Key<std::string> title{this, "Title", "", optional};
    Key<int> size{this, "Size", 0, optional};
    Key<bool> shown{this, "Shown", false, optional};
};

// Takes the base type, so that the layout test below can ask items of different types through the
// same code. The names come in declaration order, which the comparisons rely on.
std::vector<std::string> declaredNames(const KeysCodableItemBase& item) {
    std::vector<std::string> names;
    for (const CodableKey* key : item.declaredKeys()) {
        names.push_back(key->keyName());
    }
    return names;
}

TEST(ItemKeyMap, TypesWhoseFirstKeysLieAlikeEachListTheirOwnKeysOnEveryThread) {
    const std::vector<std::string> twoNames{"Name", "Count"};
    const std::vector<std::string> threeNames{"Title", "Size", "Shown"};
    // Counts mismatches from all threads, to be checked once after they have finished. A round
    // adds at most one, however many of its comparisons fail.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 8; ++thread) {
        // The thread number is captured by value, because the loop variable changes while the
        // threads run. The rest is captured by reference, which is sound as the threads are joined
        // before those locals go away.
        threads.emplace_back([&, thread] {
            for (int round = 0; round < 200; ++round) {
                // Half the threads make the longer type first, so both orders race.
                std::optional<TwoKeysItem> two;
                // Optionals postpone construction, so the branch below can decide which type is
                // made first.
                std::optional<ThreeKeysItem> three;
                // Thread 0 starts with the longer type and thread 1 with the shorter one, and each
                // thread swaps the order every round.
                if ((thread + round) % 2 == 0) {
                    three.emplace();
                    two.emplace();
                } else {
                    two.emplace();
                    three.emplace();
                }
                // Copying is part of the test: the copy has to list the same names and find its
                // own "Size" wrapper, not that of the item it was copied from.
                const ThreeKeysItem copy = *three;
                if (declaredNames(*two) != twoNames || declaredNames(*three) != threeNames ||
                    declaredNames(copy) != threeNames ||
                    copy.codableKeys().find("Size") != copy.size.wrapper()) {
                    ++wrong;
                }
            }
        });
    }
    // Joining is required before the counter is read, and also because destroying a joinable
    // std::thread ends the program.
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}

struct PathRow {
    CodingPath decodedAt;
    // The decoding path without the item's own place in it. An element loses its index and the
    // name of its array, so 'ActionSets[0].Actions[2]' gives 'ActionSets[0]'; an item under a
    // plain key loses that name, so a path ending in '.Components[3].Margins' ends in
    // '.Components[3]'. A path with a single name, or an empty one, gives the empty text.
    std::string itemCodingPath;
};

class ItemCodingPath : public testing::TestWithParam<PathRow> {};

TEST_P(ItemCodingPath, IsThePathOfTheEnclosingDictionary) {
    // An empty dictionary is enough, since the margins require no key and absent keys record their
    // path too.
    EXPECT_EQ(decodeAt<TestMarginsItem>(dictionaryOf({}), GetParam().decodedAt).itemCodingPath(),
              GetParam().itemCodingPath);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ItemCodingPath,
    testing::Values(PathRow{actionPath, "ActionSets[0]"},
                    PathRow{{"Slides", ConfigCodingKey::index(1), "Containers", ConfigCodingKey::index(0)},
                            "Slides[1]"},
                    PathRow{{"Slides", ConfigCodingKey::index(1), "Containers", ConfigCodingKey::index(0),
                             "Components", ConfigCodingKey::index(3), "Margins"},
                            "Slides[1].Containers[0].Components[3]"},
                    PathRow{{"General"}, ""}, PathRow{{}, ""}),
    [](const testing::TestParamInfo<PathRow>& row) {
        // A path holds dots and brackets, which googletest does not allow in names, so it goes
        // through a helper together with the row's index.
        return testsupport::tableCaseName(codingPathDescription(row.param.decodedAt), row.index);
    });

TEST(ItemCodingPathOfDefaults, IsEmptyForAnItemNeverDecoded) {
    EXPECT_EQ(TestMarginsItem().itemCodingPath(), "");
    EXPECT_EQ(DuplicateKeysItem().itemCodingPath(), "");
}

// ---- Names of an item ----

TEST(ItemNames, ExpressionVariablesComeFromTextKeysOnly) {
    // Each of the four keys names a variable, but just the two inside "Text" are expected. The
    // label, the condition and the address must stay out.
    const auto text = decodeAt<TestTextItem>(dictionaryOf(
        {{"Text", "${AA} ${AB}"}, {"Label", "${BB}"}, {"Condition", "CC == 1"}, {"URL", "/${DD}"}}));
    EXPECT_EQ(text.expressionVariables(), (std::set<std::string>{"AA", "AB"}));
    EXPECT_TRUE(TestMarginsItem().expressionVariables().empty());
}

TEST(ItemNames, AllPlaceholderNamesReachOptionalNestedAndAddressValues) {
    // Each letter marks one place where a placeholder can stand, so a missing letter points to the
    // place that was not searched. F, in the "Headers" dictionary of plain texts, and the name
    // used in a condition are left out of the expected set.
    const PlistValue file =
        dictionaryOf({{"Components", arrayOf({dictionaryOf({{"Text", "${A}"}, {"Label", "${B}"}}),
                                              dictionaryOf({{"Text", "x"}, {"URL", "${C}/logo.png"}})})},
                      {"Header", dictionaryOf({{"Text", "${D}"}, {"Condition", "NOT_A_PLACEHOLDER == 1"}})},
                      {"Named", dictionaryOf({{"n", dictionaryOf({{"Text", "${E}"}})}})},
                      {"Headers", dictionaryOf({{"k", "${F}"}})},
                      {"Tags", arrayOf({"${G}"})},
                      {"Checkboxes", dictionaryOf({{"Variable", "${H}"}, {"Items", arrayOf({"${I}"})}})}});
    const auto container = decodeAt<TestContainerItem>(file);
    EXPECT_EQ(container.allPlaceholderNames(),
              (std::set<std::string>{"A", "B", "C", "D", "E", "G", "H", "I"}));

    // The visit goes depth first: the two components, the header, the named item, the tags, then
    // the checkboxes. Keys without a value, such as the first component's "URL", are skipped, and
    // so are "Condition" and "Headers". Names repeat because the same key is met in several items.
    std::vector<std::string> visitedKeys;
    container.forEachPopulatableValue(
        [&](const CodableKey& key, const std::set<std::string>&) { visitedKeys.push_back(key.keyName()); });
    EXPECT_EQ(visitedKeys, (std::vector<std::string>{"Text", "Label", "Text", "URL", "Text", "Text", "Tags",
                                                     "Variable", "Items"}));
}

// ---- Kind dispatch ----

TEST(ItemKind, TheKindComesFromTypeAndTheItemFromTheSameDictionary) {
    // Stands for the enclosing entry: both the kind's error and the item's own error are reported
    // at this path.
    const CodingPath monitorPath{"Monitoring", "Monitors", ConfigCodingKey::index(0)};
    const auto kind =
        decodeTestMonitor(Decoder(dictionaryOf({{"Type", "Application"}, {"Text", "t"}}), monitorPath));
    // Fatal, because std::get below would throw for another alternative.
    ASSERT_TRUE(std::holds_alternative<TestTextItem>(kind));
    EXPECT_EQ(std::get<TestTextItem>(kind).text->rawValue(), "t");

    const std::string missingType = "Decoding error at 'Monitoring.Monitors[0]'. Missing required key 'Type' "
                                    "or wrong value. Expected type: "
                                    "string | Possible values: 'Application', 'File'.";
    // An absent type, a number, a wrong letter case and an unknown name all give the same message,
    // so it lists the possible values instead of saying which fault it met.
    for (const PlistValue& dictionary :
         {dictionaryOf({{"Text", "t"}}), dictionaryOf({{"Type", 1}}), dictionaryOf({{"Type", "application"}}),
          dictionaryOf({{"Type", "Printer"}})}) {
        EXPECT_EQ(configurationErrorOf([&] { decodeTestMonitor(Decoder(dictionary, monitorPath)); }),
                  missingType);
    }
    // Once "Type" is recognized, a failure inside the item must not be turned into the message
    // about a missing or wrong type, or it would point at the wrong key.
    EXPECT_EQ(configurationErrorOf([&] {
                  decodeTestMonitor(Decoder(dictionaryOf({{"Type", "Application"}}), monitorPath));
              }),
              "Missing required key 'Text' at 'Monitoring.Monitors[0]'.")
        << "the kind's own failure passes unchanged";
}

} // namespace
} // namespace vestril::config::test
