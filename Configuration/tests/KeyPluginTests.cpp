/*
 * Checks that placeholders and suffixes are applied when a reader passes plugins to a read, while
 * the stored value stays as written. One small plugin fills A and B, the other appends a fixed
 * text so that the order of the calls shows in the result. The fixture chains a filler and two
 * suffixes, and the tests read texts, addresses, collections and nested items through that list.
 * The last test also covers recording, encoding, copying and comparing, which work on the stored
 * value.
 */
#include "CodingTestPrinters.h"
#include "Configuration/Decoding/DecodingSession.h"
#include "Configuration/Keys/KeyWrapper.h"
#include "Configuration/Variables/Placeholders.h"
#include "KeyTestItems.h"
#include "KeyTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vestril::config::test {
namespace {

class SuffixPlugin : public Plugin {
public:
    explicit SuffixPlugin(std::string suffix) : m_suffix(std::move(suffix)) {}

    std::string processText(std::string text) const override { return text + m_suffix; }
    Url processAddress(Url address) const override {
        // The address goes through its text form and is parsed again, so a path ending in /p ends
        // in /pa after the suffix "a".
        return *Url::parse(address.absoluteString() + m_suffix);
    }

private:
    std::string m_suffix;
};

// Fills placeholders as the application's filler does, from fixed values.
class FillingPlugin : public Plugin {
public:
    // The value of A can be set per instance, so a test can tell which reader's filler produced a
    // text.
    explicit FillingPlugin(std::string valueOfA = "1") : m_valueOfA(std::move(valueOfA)) {}

    std::string processText(std::string text) const override {
        return fillPlaceholders(text, {{"A", m_valueOfA}, {"B", "2"}});
    }

private:
    std::string m_valueOfA;
};

// The fillers a reader gives its reads: a filler, then two suffixes.
class KeyPlugins : public testing::Test {
protected:
    // The order shows in the result: "x${A}" becomes "x1", then "x1a", then "x1ab".
    const PluginList fillers{std::make_shared<FillingPlugin>(), std::make_shared<SuffixPlugin>("a"),
                             std::make_shared<SuffixPlugin>("b")};
};

TEST_F(KeyPlugins, ApplicationReadsPassEveryFillerInTheReadersOrder) {
    KeyWrapper<std::string> text("Text", "x${A}", RequirementType::required);
    EXPECT_EQ(text.wrappedValue(fillers), "x1ab");
    EXPECT_EQ(text.valueThroughPlugins(fillers), "x1ab");
    // Had the first read stored its result, this one would give "x1abab".
    EXPECT_EQ(text.wrappedValue(fillers), "x1ab") << "a second read is processed again from the stored value";
    EXPECT_EQ(text.wrappedValue(*fillers.front()), "x1") << "one filler alone";
    EXPECT_EQ(text.wrappedValue(), "x${A}") << "without fillers a read gives the stored value";
}

TEST_F(KeyPlugins, AFillerGivenToOneReaderIsNotSeenByAnother) {
    KeyWrapper<std::string> text("Text", "x${A}", RequirementType::required);
    const PluginList firstReader{std::make_shared<FillingPlugin>("first")};
    const PluginList secondReader{std::make_shared<FillingPlugin>("second")};
    std::string seenBySecond;
    std::thread second([&] { seenBySecond = text.wrappedValue(secondReader); });
    const std::string seenByFirst = text.wrappedValue(firstReader);
    // The join comes before the checks because the other thread writes seenBySecond.
    second.join();
    EXPECT_EQ(seenByFirst, "xfirst");
    EXPECT_EQ(seenBySecond, "xsecond");
    EXPECT_EQ(text.wrappedValue(), "x${A}");
}

TEST_F(KeyPlugins, TextsAndAddressesAreReachedInsideOptionalsAndArrays) {
    KeyWrapper<std::optional<std::string>> label("Label", "${B}", RequirementType::optional);
    KeyWrapper<std::optional<std::string>> absent("Label", std::nullopt, RequirementType::optional);
    KeyWrapper<std::vector<std::string>> tags("Tags", {"${A}", "y"}, RequirementType::optional);
    KeyWrapper<std::optional<Url>> url("URL", Url::parse("https://host/p"), RequirementType::optional);
    KeyWrapper<std::optional<std::map<std::string, std::string>>> headers(
        "Headers", std::map<std::string, std::string>{{"k", "${A}"}}, RequirementType::optional);
    KeyWrapper<int> index("Index", 3, RequirementType::optional);
    EXPECT_EQ(label.wrappedValue(fillers), "2ab");
    // An empty optional stays empty instead of turning into the bare suffixes "ab".
    EXPECT_EQ(absent.wrappedValue(fillers), std::nullopt);
    EXPECT_EQ(tags.wrappedValue(fillers), (std::vector<std::string>{"1ab", "yab"}));
    EXPECT_EQ(url.wrappedValue(fillers)->absoluteString(), "https://host/pab");
    EXPECT_EQ(headers.wrappedValue(fillers)->at("k"), "${A}") << "dictionaries of texts are left alone";
    EXPECT_EQ(index.wrappedValue(fillers), 3);
}

TEST_F(KeyPlugins, NestedItemsAreProcessedByTheirOwnKeys) {
    TestTextItem inner;
    inner.text->setValue("${A}");
    KeyWrapper<TestTextItem> wrapper("Header", inner, RequirementType::optional);
    EXPECT_EQ(wrapper.wrappedValue(fillers).text->rawValue(), "${A}");
    // The inner text is filled only when its own key is read with the fillers. If the outer read
    // filled it too, this would give "1abab".
    EXPECT_EQ(wrapper.wrappedValue(fillers).text->wrappedValue(fillers), "1ab");
}

TEST_F(KeyPlugins, EveryReadInsideTheModelUsesTheStoredValue) {
    // The session has to be open before the decoding starts, since its context collects the
    // records checked below.
    DecodingSession session;
    TestTextItem item = TestTextItem::decode(Decoder(
        dictionaryOf({{"Text", "Hello ${A}"}, {"Label", "${B}"}}), {"Slides", ConfigCodingKey::index(0)}));
    EXPECT_EQ(item.text->rawValue(), "Hello ${A}");
    EXPECT_EQ(item.text->wrappedValue(fillers), "Hello 1ab");

    using Record = VariablesRecords::Record;
    // Each of the two texts leaves its own record, under the path of the item and not of the key.
    EXPECT_EQ(session.context().populatableRecords.records,
              (std::set<Record>{{{"A"}, "Slides[0]"}, {{"B"}, "Slides[0]"}}));
    // A comes from the text and B from the label, and only A counts as an expression variable
    // here.
    EXPECT_EQ(item.expressionVariables(), std::set<std::string>{"A"});
    EXPECT_EQ(item.allPlaceholderNames(), (std::set<std::string>{"A", "B"}));
    EXPECT_EQ(TestTextItem::encode(item, Encoder()),
              dictionaryOf({{"Text", "Hello ${A}"}, {"Label", "${B}"}}));

    KeyWrapper<std::string> copy("Text", "", RequirementType::required);
    copy.copy(*item.text);
    EXPECT_EQ(copy.rawValue(), "Hello ${A}");
    copy.changeValue([](std::string& value) { value += "!"; });
    EXPECT_EQ(copy.rawValue(), "Hello ${A}!");

    KeyWrapper<std::string> same("Text", "Hello ${A}", RequirementType::required);
    // This holds what a read through the fillers gives, so its being unequal shows that comparison
    // uses the stored texts.
    KeyWrapper<std::string> filled("Text", "Hello 1ab", RequirementType::required);
    EXPECT_TRUE(same == *item.text);
    EXPECT_FALSE(filled == *item.text);
}

} // namespace
} // namespace vestril::config::test
