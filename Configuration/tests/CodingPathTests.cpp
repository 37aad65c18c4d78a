/*
 * Checks how coding keys and lists of keys turn into the path texts shown in errors, such as
 * Slides[0].Containers[1].Text. A key first gives its own component, either a dot and its text or
 * a number in brackets; codingPathDescription joins the components and drops one leading dot.
 * Decoders and containers must arrive at the same text while extending their parent's path key by
 * key. The last tests cover the identity, hashing and printed form of keys.
 */
#include "Configuration/Coding/ConfigCodingKey.h"
#include "Configuration/Coding/Decoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vestril::config {
namespace {

struct ComponentCase {
    std::string keyText;
    std::string component;
};

TEST(CodingPath, ComponentOfEachKeyText) {
    // Brackets need exactly Index, one space, an optional sign and decimal digits up to the end,
    // with a value that fits a signed 64-bit integer. The number is then printed afresh, so 007
    // gives [7] and -0 gives [0]; 9223372036854775808 is one too large and keeps the dot form.
    const std::vector<ComponentCase> cases{
        {"Slides", ".Slides"},
        {"Index 0", "[0]"},
        {"Index 12", "[12]"},
        {"Index 007", "[7]"},
        {"Index +3", "[3]"},
        {"Index -2", "[-2]"},
        {"Index -0", "[0]"},
        {"Index 9223372036854775807", "[9223372036854775807]"},
        {"Index -9223372036854775808", "[-9223372036854775808]"},
        // Everything else keeps the dot form with the text unchanged.
        {"Index 9223372036854775808", ".Index 9223372036854775808"},
        {"Index", ".Index"},
        {"Index x", ".Index x"},
        {"Index 1 2", ".Index 1 2"},
        {"Index ", ".Index "},
        {"Index  1", ".Index  1"},
        {" Index 1", ". Index 1"},
        {"Index 1 ", ".Index 1 "},
        {"index 1", ".index 1"},
        {"INDEX 1", ".INDEX 1"},
        {"Index +", ".Index +"},
        {"Index 1a", ".Index 1a"},
        {"Index 0x1", ".Index 0x1"},
        {"Index 1.0", ".Index 1.0"},
        {"Index\t1", ".Index\t1"},
        {"", "."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConfigCodingKey(c.keyText).pathComponentDescription(), c.component)
            << "key text: " << c.keyText;
    }
}

TEST(CodingPath, ComponentIgnoresTheInteger) {
    // Both keys carry an integer, but the component follows the text alone: fromInt(3) has the
    // text 3, while index(4) has the text Index 4.
    EXPECT_EQ(ConfigCodingKey::fromInt(3).pathComponentDescription(), ".3");
    EXPECT_EQ(ConfigCodingKey::index(4).pathComponentDescription(), "[4]");
}

struct PathCase {
    std::vector<std::string> keyTexts;
    std::string text;
};

TEST(CodingPath, TextOfAListOfKeys) {
    std::vector<PathCase> cases{
        {{}, ""},
        {{"Window"}, "Window"},
        {{"Slides", "Index 0", "Containers", "Index 1", "Text"}, "Slides[0].Containers[1].Text"},
        {{"Index 2", "Text"}, "[2].Text"},
        {{"Index 0"}, "[0]"},
        {{"Admin", "Index x"}, "Admin.Index x"},
        {{"Conditions", "HasVPN"}, "Conditions.HasVPN"},
        // Only one leading dot goes: a key that starts with a dot keeps its own.
        {{".hidden"}, ".hidden"},
        {{".hidden", "Index 1"}, ".hidden[1]"},
        {{"A", ".b"}, "A..b"},
        {{""}, ""},
        {{"", "A"}, ".A"},
        {{"", "", "A"}, "..A"},
        {{"", "Index 1"}, "[1]"},
        {{"Index 0", ""}, "[0]."},
    };
    // Deeper than the nodes whose texts are made at once from the stack.
    PathCase deep{{}, ""};
    // Twenty empty keys give twenty dots, of which the leading one is dropped, leaving 19.
    PathCase deepEmpty{std::vector<std::string>(20, ""), std::string(19, '.')};
    // Builds A.B.C and so on up to T, 20 keys, with a dot before each letter but the first.
    for (char letter = 'A'; letter <= 'T'; ++letter) {
        deep.keyTexts.emplace_back(1, letter);
        deep.text += (deep.text.empty() ? "" : ".") + std::string(1, letter);
    }
    // An index component brings no dot, so [1] follows the 19 dots directly.
    deepEmpty.keyTexts.push_back("Index 1");
    deepEmpty.text += "[1]";
    cases.push_back(deep);
    cases.push_back(deepEmpty);
    for (const auto& c : cases) {
        CodingPath path;
        for (const auto& text : c.keyTexts) {
            path.emplace_back(text);
        }
        EXPECT_EQ(codingPathDescription(path), c.text) << "expected " << c.text;
        // Decoders and containers share their path key by key and make its text from their
        // parent's: the same text and keys.
        const KeyedDecodingContainer container(PlistValue(PlistDictionary()), path);
        EXPECT_EQ(container.codingPathText(), c.text);
        EXPECT_EQ(container.codingPath(), path);
        EXPECT_EQ(Decoder(PlistValue(PlistDictionary()), path).codingPathText(), c.text);
    }
}

TEST(CodingPath, NestedDecodersExtendTheirParentsPath) {
    PlistDictionary element;
    element.insertOrAssign("Text", PlistValue("Hello"));
    PlistDictionary root;
    root.insertOrAssign("Slides", PlistValue(std::vector<PlistValue>{PlistValue(PlistDictionary()),
                                                                     PlistValue(std::move(element))}));
    const KeyedDecodingContainer top(PlistValue(std::move(root)), {});
    UnkeyedDecodingContainer slides = top.nestedUnkeyedContainer("Slides");
    // Each nextDecoder call moves on by one element, so this check also uses up the empty first
    // element and the next call gives Slides[1].
    EXPECT_EQ(slides.nextDecoder().codingPathText(), "Slides[0]");
    const KeyedDecodingContainer second = slides.nextDecoder().keyedContainer();
    EXPECT_EQ(*second.sharedCodingPathText(), "Slides[1]");
    const Decoder text = second.nestedDecoder("Text");
    EXPECT_EQ(text.codingPathText(), "Slides[1].Text");
    // Array positions enter the path as index keys, with both the text Index 1 and the integer 1;
    // a key with the text alone would not compare equal.
    EXPECT_EQ(text.codingPath(), (CodingPath{"Slides", ConfigCodingKey::index(1), "Text"}));
    // Nested decoders must extend a path of their own and leave the parent's as it was.
    EXPECT_EQ(top.codingPathText(), "");
    EXPECT_TRUE(top.codingPath().empty());
}

TEST(CodingPath, PositionKeysFromTheDecoderAndNamedKeysMix) {
    // Index keys take brackets, while a key made with fromInt counts as a name and gives .5 here.
    const CodingPath path{ConfigCodingKey("Slides"), ConfigCodingKey::index(3), ConfigCodingKey::fromInt(5)};
    EXPECT_EQ(codingPathDescription(path), "Slides[3].5");
}

struct AppendCase {
    std::string keyText;
    std::string parent;
    std::string text;
};

TEST(CodingPath, KeyPathUnderAParent) {
    // The leading dot is dropped from the joined text even when it belongs to the parent: the
    // parent "." and the component ".Text" join to "..Text", which gives ".Text".
    const std::vector<AppendCase> cases{
        {"Window", "", "Window"},
        {"Containers", "Slides[0]", "Slides[0].Containers"},
        {"Index 4", "Slides", "Slides[4]"},
        {"Index 4", "", "[4]"},
        {".hidden", "", ".hidden"},
        {"Text", ".", ".Text"},
        {"Items", "Slides[0].Containers[0].Components[1]", "Slides[0].Containers[0].Components[1].Items"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(codingPathDescription(ConfigCodingKey(c.keyText), c.parent), c.text)
            << c.keyText << " under " << c.parent;
    }
}

TEST(ConfigCodingKey, TextAndIntegerMakeTheIdentity) {
    const ConfigCodingKey text3("3");
    const ConfigCodingKey int3 = ConfigCodingKey::fromInt(3);
    EXPECT_EQ(int3.stringValue(), "3");
    EXPECT_EQ(int3.intValue(), 3);
    EXPECT_FALSE(text3.intValue().has_value());
    // Text and integer both count, so the key 3 without an integer differs from the one made by
    // fromInt.
    EXPECT_NE(text3, int3);
    EXPECT_EQ(int3, ConfigCodingKey::fromInt(3));
    EXPECT_EQ(ConfigCodingKey("Text"), ConfigCodingKey(std::string("Text")));
    EXPECT_NE(ConfigCodingKey("Text"), ConfigCodingKey("text"));
    EXPECT_EQ(ConfigCodingKey::fromInt(-7).stringValue(), "-7");

    const std::hash<ConfigCodingKey> hash;
    EXPECT_EQ(hash(ConfigCodingKey("Text")), hash(ConfigCodingKey("Text")));
    EXPECT_EQ(hash(int3), hash(ConfigCodingKey::fromInt(3)));
    // The rules for std::hash would allow a collision here; the check shows that the integer takes
    // part in the hash.
    EXPECT_NE(hash(text3), hash(int3));
}

TEST(ConfigCodingKey, PrintableForm) {
    EXPECT_EQ(ConfigCodingKey("Text").description(), "ConfigCodingKey(stringValue: \"Text\", intValue: nil)");
    EXPECT_EQ(ConfigCodingKey::fromInt(-2).description(),
              "ConfigCodingKey(stringValue: \"-2\", intValue: -2)");
    EXPECT_EQ(ConfigCodingKey::index(1).description(),
              "ConfigCodingKey(stringValue: \"Index 1\", intValue: 1)");
}

TEST(ConfigCodingKey, TypeKey) {
    EXPECT_EQ(ConfigCodingKey::typeKey().stringValue(), "Type");
    EXPECT_FALSE(ConfigCodingKey::typeKey().intValue().has_value());
    // Equal addresses show that typeKey returns a reference to one shared key, not a new key per
    // call.
    EXPECT_EQ(&ConfigCodingKey::typeKey(), &ConfigCodingKey::typeKey());
}

} // namespace
} // namespace vestril::config
