// Arbitrary bytes as a property list, then as configuration items: a container with items in an
// array, an optional and a dictionary, texts, addresses, conditions, the array strategy, a range,
// cross-key rules and hooks, and a kind read from "Type". Each decoding runs in its own session and
// either gives an item or fails with one configuration error (the decoder's own error when the top
// level is no dictionary). A decoded container is read through a placeholder plugin, walked, and
// written back, and what it writes must decode again.
#include "Configuration/Decoding/DecodingSession.h"
#include "Configuration/Variables/ExpressionError.h"
#include "Configuration/Variables/Placeholders.h"
#include "Configuration/tests/KeyTestItems.h"
#include "Foundation/PlistReadError.h"
#include "Foundation/PlistReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

using namespace vestril;
using namespace vestril::config;
using namespace vestril::config::test;

// Fills placeholders the way the application's plugin does; an undefined name leaves the text.
class FillingPlugin : public Plugin {
public:
    std::string processText(std::string text) const override {
        try {
            return fillPlaceholders(text, {{"A", "${B}"}, {"B", "value"}});
        } catch (const ExpressionError&) {
            return text;
        }
    }
};

void readThroughPlugins(const TestTextItem& text, const PluginList& fillers) {
    (void)text.text->wrappedValue(fillers);
    (void)text.label->wrappedValue(fillers);
    (void)text.url->wrappedValue(fillers);
    (void)text.condition->wrappedValue(fillers);
}

void exercise(const TestContainerItem& container) {
    const PluginList fillers{std::make_shared<FillingPlugin>()};
    for (const auto& component : container.components->wrappedValue(fillers)) {
        readThroughPlugins(component, fillers);
        (void)component.itemCodingPath();
        (void)component.expressionVariables();
    }
    (void)container.allPlaceholderNames();
    (void)container.tags->wrappedValue(fillers);

    const PlistValue written = TestContainerItem::encode(container, Encoder());
    DecodingSession session;
    (void)TestContainerItem::decode(Decoder(written));
}

template <class Decode> void decodeExpectingOneFailure(Decode decode) {
    DecodingSession session;
    try {
        decode();
        session.finish();
    } catch (const ConfigurationError& error) {
        if (error.description().empty()) {
            std::abort();
        }
    } catch (const DecodingFailure&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PlistValue value;
    try {
        value = PlistReader::read(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const PlistReadError&) {
        return 0;
    }
    const Decoder decoder(value, {"Slides", ConfigCodingKey::index(0)});
    decodeExpectingOneFailure([&] { exercise(TestContainerItem::decode(decoder)); });
    decodeExpectingOneFailure([&] { (void)TestJumpItem::decode(decoder).itemCodingPath(); });
    decodeExpectingOneFailure([&] { (void)TestCheckboxesItem::decode(decoder); });
    decodeExpectingOneFailure([&] { (void)decodeTestMonitor(decoder); });
    return 0;
}
