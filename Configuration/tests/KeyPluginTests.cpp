#include "CodingTestPrinters.h"
#include "Configuration/Decoding/DecodingSession.h"
#include "Configuration/Keys/KeyWrapper.h"
#include "Configuration/Variables/Placeholders.h"
#include "KeyTestItems.h"
#include "KeyTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vestril::config::test {
namespace {

// The list never shrinks, so the plugins of these tests are registered once per process and act
// only while a test switches them on.
std::atomic<bool> g_pluginsActive{false};

class SuffixPlugin : public Plugin {
public:
    explicit SuffixPlugin(std::string suffix) : m_suffix(std::move(suffix)) {}

    std::string processText(std::string text) const override {
        return g_pluginsActive ? text + m_suffix : text;
    }
    Url processAddress(Url address) const override {
        return g_pluginsActive ? *Url::parse(address.absoluteString() + m_suffix) : address;
    }

private:
    std::string m_suffix;
};

// Fills placeholders as the application's plugin does, from fixed values.
class FillingPlugin : public Plugin {
public:
    std::string processText(std::string text) const override {
        return g_pluginsActive ? fillPlaceholders(text, {{"A", "1"}, {"B", "2"}}) : text;
    }
};

class KeyPlugins : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static const bool registered = [] {
            KeyWrapperBase::registerPlugin(std::make_shared<FillingPlugin>());
            KeyWrapperBase::registerPlugin(std::make_shared<SuffixPlugin>("a"));
            KeyWrapperBase::registerPlugin(std::make_shared<SuffixPlugin>("b"));
            return true;
        }();
        (void)registered;
    }
    void SetUp() override { g_pluginsActive = true; }
    void TearDown() override { g_pluginsActive = false; }
};

TEST_F(KeyPlugins, applicationReadsPassEveryPluginInRegistrationOrder) {
    KeyWrapper<std::string> text("Text", "x${A}", RequirementType::required);
    EXPECT_EQ(text.wrappedValue(), "x1ab");
    EXPECT_EQ(text.valueThroughPlugins(), "x1ab");
    EXPECT_EQ(text.wrappedValue(), "x1ab") << "a second read is processed again from the stored value";
    g_pluginsActive = false;
    EXPECT_EQ(text.wrappedValue(), "x${A}") << "with the plugins idle a read gives the stored value";
}

TEST_F(KeyPlugins, textsAndAddressesAreReachedInsideOptionalsAndArrays) {
    KeyWrapper<std::optional<std::string>> label("Label", "${B}", RequirementType::optional);
    KeyWrapper<std::optional<std::string>> absent("Label", std::nullopt, RequirementType::optional);
    KeyWrapper<std::vector<std::string>> tags("Tags", {"${A}", "y"}, RequirementType::optional);
    KeyWrapper<std::optional<Url>> url("URL", Url::parse("https://host/p"), RequirementType::optional);
    KeyWrapper<std::optional<std::map<std::string, std::string>>> headers(
        "Headers", std::map<std::string, std::string>{{"k", "${A}"}}, RequirementType::optional);
    KeyWrapper<int> index("Index", 3, RequirementType::optional);
    EXPECT_EQ(label.wrappedValue(), "2ab");
    EXPECT_EQ(absent.wrappedValue(), std::nullopt);
    EXPECT_EQ(tags.wrappedValue(), (std::vector<std::string>{"1ab", "yab"}));
    EXPECT_EQ(url.wrappedValue()->absoluteString(), "https://host/pab");
    EXPECT_EQ(headers.wrappedValue()->at("k"), "${A}") << "dictionaries of texts are left alone";
    EXPECT_EQ(index.wrappedValue(), 3);
}

TEST_F(KeyPlugins, nestedItemsAreProcessedByTheirOwnKeys) {
    TestTextItem inner;
    inner.text->setValue("${A}");
    KeyWrapper<TestTextItem> wrapper("Header", inner, RequirementType::optional);
    EXPECT_EQ(wrapper.wrappedValue().text->rawValue(), "${A}");
    EXPECT_EQ(wrapper.wrappedValue().text->wrappedValue(), "1ab");
}

TEST_F(KeyPlugins, everyReadInsideTheModelUsesTheStoredValue) {
    DecodingSession session;
    TestTextItem item = TestTextItem::decode(Decoder(
        dictionaryOf({{"Text", "Hello ${A}"}, {"Label", "${B}"}}), {"Slides", ConfigCodingKey::index(0)}));
    EXPECT_EQ(item.text->rawValue(), "Hello ${A}");
    EXPECT_EQ(item.text->wrappedValue(), "Hello 1ab");

    using Record = VariablesRecords::Record;
    EXPECT_EQ(session.context().populatableRecords.records,
              (std::set<Record>{{{"A"}, "Slides[0]"}, {{"B"}, "Slides[0]"}}));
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
    KeyWrapper<std::string> filled("Text", "Hello 1ab", RequirementType::required);
    EXPECT_TRUE(same == *item.text);
    EXPECT_FALSE(filled == *item.text);
}

TEST_F(KeyPlugins, readsStaySafeWhilePluginsAreRegistered) {
    KeyWrapper<std::string> text("Text", "x", RequirementType::required);
    std::atomic<bool> wrong{false};
    std::vector<std::thread> readers;
    for (int reader = 0; reader < 4; ++reader) {
        readers.emplace_back([&] {
            for (int read = 0; read < 2000; ++read) {
                if (text.wrappedValue() != "xab") {
                    wrong = true;
                }
            }
        });
    }
    for (int registration = 0; registration < 20; ++registration) {
        KeyWrapperBase::registerPlugin(std::make_shared<Plugin>());
    }
    for (auto& reader : readers) {
        reader.join();
    }
    EXPECT_FALSE(wrong);
}

} // namespace
} // namespace vestril::config::test
