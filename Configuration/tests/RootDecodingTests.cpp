// The root decoding as a whole: what a decoding publishes, what a failed one leaves, the default
// style look-ups and the registries that later keys read while they decode.

#include "Configuration/Books/Library.h"
#include "Configuration/Decoding/DecodingContext.h"
#include "Configuration/Decoding/DecodingSession.h"
#include "Configuration/Decoding/ExpressionRegistries.h"
#include "Configuration/Sections/Configuration.h"
#include "Foundation/PlistReader.h"
#include "KeyTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace vestril::config::test {
namespace {

PlistValue plistOf(const std::string& entries) {
    return PlistReader::read("<plist version=\"1.0\"><dict>" + entries + "</dict></plist>");
}

const std::string simpleWindowWithSlides(int count) {
    std::string slides;
    for (int index = 0; index < count; ++index) {
        slides += "<dict><key>Containers</key><array/></dict>";
    }
    return "<key>Window</key><dict><key>OnScreen</key><string>Simple</string><key>Title</key>"
           "<string>${COMPANY}</string></dict><key>Slides</key><array>" +
           slides + "</array>";
}

std::string colorStyle(const std::string& name, const std::string& hex) {
    return "<key>" + name + "</key><dict><key>DarkMode</key><string>" + hex +
           "</string><key>LightMode</key><string>" + hex + "</string></dict>";
}

// Every registry given a value of its own: styles, a named variable, a declared variable, a named
// condition, a request model and two slides.
std::string fileWith(const std::string& tag) {
    return "<key>ColorStyles</key><dict>" +
           colorStyle("DefaultBorder", tag == "first" ? "#111111" : "#222222") +
           "</dict><key>FontStyles</key><dict><key>DefaultPrimary</key><dict><key>Size</key><real>" +
           (tag == "first" ? "13" : "17") +
           "</real></dict></dict><key>General</key><dict><key>Variables</key><dict><key>COMPANY</"
           "key><string>" +
           tag + "</string></dict></dict><key>Conditions</key><dict><key>IS_" + tag +
           "</key><string>OS_NAME == '" + tag +
           "'</string></dict><key>ActionSets</key><array><dict><key>Type</key><string>Parallel</string>"
           "<key>Triggers</key><array><string>Launch</string></array><key>Actions</"
           "key><array><dict><key>Type</key>"
           "<string>ExecuteCommand</string><key>Command</key><string>true</string><key>Variable</"
           "key><string>" +
           tag + "_OUTPUT</string></dict></array></dict></array>" +
           simpleWindowWithSlides(tag == "first" ? 2 : 3);
}

// What the published registries hold, as one comparable value.
struct PublishedState {
    std::optional<std::string> defaultBorder;
    std::optional<double> defaultPrimarySize;
    std::set<std::string> namedVariables;
    std::set<std::string> declaredVariables;
    std::set<std::string> conditions;
    std::size_t slidesCount;

    friend bool operator==(const PublishedState&, const PublishedState&) = default;
};

PublishedState publishedState() {
    PublishedState state;
    if (const auto border = Configuration::defaultBorderColor()) {
        state.defaultBorder = border->darkMode->rawValue().hexString();
    }
    if (const auto font = Configuration::defaultPrimaryFont()) {
        state.defaultPrimarySize = font->size->rawValue();
    }
    for (const auto& entry : ExpressionRegistries::variablesKeyWrapper()->rawValue().models()) {
        state.namedVariables.insert(entry.first);
    }
    state.declaredVariables = Configuration::variableNames();
    for (const auto& entry : ExpressionRegistries::conditions()->models()) {
        state.conditions.insert(entry.first);
    }
    state.slidesCount = DecodingContext::published()->slidesCount;
    return state;
}

TEST(RootDecoding, ADecodingPublishesItsRegistries) {
    const Configuration first = Configuration::decodeAndPublish(plistOf(fileWith("first")));
    const PublishedState state = publishedState();
    EXPECT_EQ(state.defaultBorder, "#111111");
    EXPECT_EQ(state.defaultPrimarySize, 13.0);
    EXPECT_EQ(state.namedVariables, std::set<std::string>{"COMPANY"});
    EXPECT_TRUE(state.declaredVariables.contains("first_OUTPUT"));
    EXPECT_TRUE(state.declaredVariables.contains("USER_NAME"));
    EXPECT_EQ(state.declaredVariables.size(), 27u);
    EXPECT_EQ(state.conditions, std::set<std::string>{"IS_first"});
    EXPECT_EQ(state.slidesCount, 2u);
    // The section and the registry share the variables wrapper.
    EXPECT_EQ(first.general.variables.wrapper(), ExpressionRegistries::variablesKeyWrapper());

    // The same file again gives the same; a file without a variable and its uses decodes too.
    const Configuration again = Configuration::decodeAndPublish(plistOf(fileWith("first")));
    EXPECT_EQ(publishedState(), state);
    EXPECT_EQ(encodeValue(again), encodeValue(first));
    Configuration::decodeAndPublish(
        plistOf("<key>Window</key><dict><key>OnScreen</key><string>MenuBar</string></dict>"
                "<key>MenuBarSlide</key><dict><key>Containers</key><array/></dict>"));
    EXPECT_EQ(publishedState().namedVariables, std::set<std::string>{});
    EXPECT_EQ(publishedState().declaredVariables.size(), 26u);
    EXPECT_EQ(publishedState().defaultBorder, std::nullopt);
}

TEST(RootDecoding, AFailedDecodingLeavesThePreviousConfigurationInPlace) {
    const Configuration first = Configuration::decodeAndPublish(plistOf(fileWith("first")));
    const PublishedState state = publishedState();
    const PlistValue firstEncoded = encodeValue(first);

    // Each fails after the second file's registries were written in its own session.
    const std::string second = fileWith("second");
    const struct {
        const char* what;
        std::string entries;
        std::string message;
    } rows[] = {
        {"a missing window", second.substr(0, second.find("<key>Window</key>")),
         "Decoding error at 'Window'. The data couldn't be read because it is missing.\n"
         "Expected type: WindowSection (dictionary)."},
        {"the slides check", second.substr(0, second.find("<key>Slides</key>")) + "<key>Slides</key><array/>",
         "Error at 'Slides'. The 'Slides' configuration array should be specified and cannot be empty when "
         "'Window.OnScreen' is set to 'Simple', 'BlurredBackground', or 'Fullscreen'."},
        {"the placeholder check",
         second + "<key>Navigation</key><dict><key>QuitButtonText</key>"
                  "<string>${NOPE}</string></dict>",
         "Undefined variable(s) [\"NOPE\"] in expression at Navigation"},
        {"a failing last key", second + "<key>ActionSets</key><string>none</string>",
         "Decoding error at 'ActionSets'. The data couldn't be read because it isn't in the correct format.\n"
         "Expected type: array."},
    };
    for (const auto& row : rows) {
        try {
            Configuration::decodeAndPublish(plistOf(row.entries));
            ADD_FAILURE() << row.what << ": decoded";
        } catch (const std::exception& failure) {
            EXPECT_EQ(std::string(failure.what()), row.message) << row.what;
        }
        EXPECT_EQ(publishedState(), state) << row.what;
        EXPECT_EQ(encodeValue(first), firstEncoded) << row.what;
        EXPECT_EQ(first.general.variables->rawValue().registeredExpressions().size(), 27u) << row.what;
    }
}

TEST(RootDecoding, DefaultStyleLookUps) {
    DecodingSession::decodeAndPublish([] {});
    EXPECT_EQ(Configuration::defaultBorderColor(), std::nullopt);
    EXPECT_EQ(Configuration::defaultPrimaryFont(), std::nullopt);
    EXPECT_EQ(Configuration::defaultSecondaryFont(), std::nullopt);

    const std::string window = simpleWindowWithSlides(1) +
                               "<key>General</key><dict><key>Variables</key><dict><key>COMPANY</key>"
                               "<string>Corvane</string></dict></dict>";
    const Configuration configuration = Configuration::decodeAndPublish(
        plistOf("<key>ColorStyles</key><dict>" + colorStyle("Brand", "#0A84FF") +
                "<key>DefaultBorder</key><dict><key>Style</key><string>Brand</string><key>AlphaDark</"
                "key><real>0.5</real>"
                "</dict></dict><key>FontStyles</key><dict><key>DefaultSecondary</key><dict><key>Color</key>"
                "<string>DefaultBorder</string><key>Size</key><real>11</real></dict><key>defaultprimary</"
                "key><dict/></dict>"
                "<key>Navigation</key><dict><key>PreviousButtonTextColor</key><string>Brand</string></dict>" +
                window));

    // Completed from their parents; names compared exactly.
    const auto border = Configuration::defaultBorderColor();
    ASSERT_TRUE(border.has_value());
    EXPECT_EQ(border->darkMode->rawValue().hexString(), "#0a84ff");
    EXPECT_EQ(border->alphaDark->rawValue(), 0.5);
    EXPECT_EQ(border->modelName(), "DefaultBorder");
    EXPECT_EQ(*border, *configuration.colorStyles.model("DefaultBorder"));
    EXPECT_EQ(Configuration::defaultPrimaryFont(), std::nullopt);
    const auto secondary = Configuration::defaultSecondaryFont();
    ASSERT_TRUE(secondary.has_value());
    ASSERT_TRUE(secondary->color->rawValue().has_value());
    EXPECT_EQ(secondary->color->rawValue()->alphaDark->rawValue(), 0.5);

    // A colour key of a section named after a style takes its colours.
    const auto previous = configuration.navigation.previousButtonTextColor->wrappedValue();
    ASSERT_TRUE(previous.has_value());
    EXPECT_EQ(previous->lightMode->rawValue().hexString(), "#0a84ff");
}

TEST(RootDecoding, TheFlagsOfSlidesAndTheKeys) {
    const Configuration menuBar = Configuration::decodeAndPublish(plistOf(
        "<key>Window</key><dict><key>OnScreen</key><string>MenuBar</string></dict>"
        "<key>MenuBarSlide</key><dict><key>Containers</key><array/></dict><key>Slides</key><array/>"));
    EXPECT_TRUE(menuBar.slidesWereSpecified);
    EXPECT_TRUE(menuBar.menuBarSlideWasSpecified);
    EXPECT_TRUE(menuBar.slides.empty());
    EXPECT_EQ(menuBar.window.onScreen->rawValue(), WindowSection::OnScreen::menuBar);

    std::vector<std::string> keys;
    for (const ConfigCodingKey& key : Configuration::keys()) {
        keys.push_back(key.stringValue());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"Admin", "Input", "FontStyles", "ColorStyles", "Navigation",
                                              "AppTermination", "General", "Window", "Slides", "MenuBarSlide",
                                              "SideContainer", "Conditions", "Monitoring", "APIRequests",
                                              "ActionSets"}));

    EXPECT_THROW(Configuration::decode(Decoder(plistOf(simpleWindowWithSlides(1)))), std::logic_error);
}

} // namespace
} // namespace vestril::config::test
