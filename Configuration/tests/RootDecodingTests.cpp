// The root decoding as a whole: what a loaded configuration holds, that loads never see each
// other, what a failed load gives, the default style look-ups and the registries that later keys
// read while they decode.

#include "Configuration/Loading/LoadConfiguration.h"
#include "Configuration/Loading/LoadedConfiguration.h"
#include "Configuration/Sections/Configuration.h"
#include "Foundation/PlistReader.h"
#include "KeyTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace vestril::config::test {
namespace {

// The entries are raw XML put into the root dictionary as they are, so callers pass complete key
// and value pairs and escape special characters themselves.
PlistValue plistOf(const std::string& entries) {
    return PlistReader::read("<plist version=\"1.0\"><dict>" + entries + "</dict></plist>");
}

// The title uses ${COMPANY}, so a file meant to load also has to declare that variable under
// General.
const std::string simpleWindowWithSlides(int count) {
    std::string slides;
    for (int index = 0; index < count; ++index) {
        // An empty Containers array is enough for a slide; these tests only need the number of
        // slides.
        slides += "<dict><key>Containers</key><array/></dict>";
    }
    return "<key>Window</key><dict><key>OnScreen</key><string>Simple</string><key>Title</key>"
           "<string>${COMPANY}</string></dict><key>Slides</key><array>" +
           slides + "</array>";
}

// Both modes get the same colour, so a test may check either one.
std::string colorStyle(const std::string& name, const std::string& hex) {
    return "<key>" + name + "</key><dict><key>DarkMode</key><string>" + hex +
           "</string><key>LightMode</key><string>" + hex + "</string></dict>";
}

// Every registry given a value of its own: styles, a named variable, a declared variable, a named
// condition, a request model and two slides.
std::string fileWith(const std::string& tag) {
    // The tag "first" gives #111111, size 13 and two slides; any other tag gives #222222, size 17
    // and three. The tag is also the value of COMPANY and part of the names IS_<tag> and
    // <tag>_OUTPUT, so a value that strays from one load into another can be recognised. Window
    // and Slides stand last because the failure rows cut the text off at those keys.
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

// For files that are expected to load. A failure is recorded with its message and gives nullptr,
// so callers assert the pointer before using it.
std::shared_ptr<const LoadedConfiguration> load(const std::string& entries) {
    auto loaded = loadConfiguration(plistOf(entries));
    if (!loaded) {
        // ADD_FAILURE is used because FAIL returns without a value and does not compile in a
        // function that returns one.
        ADD_FAILURE() << loaded.error().description();
        return nullptr;
    }
    return *loaded;
}

// What a loaded configuration holds besides its sections, as one comparable value.
struct LoadedState {
    // Empty when the file has no such style, which is different from a style with some default
    // value.
    std::optional<std::string> defaultBorder;
    std::optional<double> defaultPrimarySize;
    std::set<std::string> namedVariables;
    std::set<std::string> declaredVariables;
    std::set<std::string> conditions;
    // Has no initial value, so stateOf must set it before two states are compared.
    std::size_t slidesCount;

    // Compares every member, so a new field takes part by itself once stateOf fills it.
    friend bool operator==(const LoadedState&, const LoadedState&) = default;
};

// Copies names, colours and counts out of the loaded configuration, so a state taken early stays
// as it was and can be compared with one taken after further loads.
LoadedState stateOf(const LoadedConfiguration& loaded) {
    LoadedState state;
    if (const auto border = loaded.defaultBorderColor()) {
        state.defaultBorder = border->darkMode->rawValue().hexString();
    }
    if (const auto font = loaded.defaultPrimaryFont()) {
        state.defaultPrimarySize = font->size->rawValue();
    }
    // Only the names are kept; where the values of variables matter, a test reads them itself.
    for (const auto& entry : loaded.variables().models()) {
        state.namedVariables.insert(entry.first);
    }
    state.declaredVariables = loaded.declaredVariableNames();
    for (const auto& entry : loaded.conditions().models()) {
        state.conditions.insert(entry.first);
    }
    state.slidesCount = loaded.slidesCount();
    return state;
}

TEST(RootDecoding, ALoadHoldsEverythingItsDecodingGathered) {
    const auto first = load(fileWith("first"));
    ASSERT_TRUE(first);
    const LoadedState state = stateOf(*first);
    EXPECT_EQ(state.defaultBorder, "#111111");
    EXPECT_EQ(state.defaultPrimarySize, 13.0);
    EXPECT_EQ(state.namedVariables, std::set<std::string>{"COMPANY"});
    EXPECT_TRUE(state.declaredVariables.contains("first_OUTPUT"));
    EXPECT_TRUE(state.declaredVariables.contains("USER_NAME"));
    // The 26 names that the menu-bar file below also has, plus first_OUTPUT from the action.
    // COMPANY is not among them; it belongs to the named variables.
    EXPECT_EQ(state.declaredVariables.size(), 27u);
    EXPECT_EQ(state.conditions, std::set<std::string>{"IS_first"});
    EXPECT_EQ(state.slidesCount, 2u);
    // The loaded variables and those of the General section have to agree, as both come from the
    // same key.
    EXPECT_EQ(first->variables(), first->configuration().general.variables->rawValue());
    ASSERT_EQ(first->namedConditions().size(), 1u);
    EXPECT_EQ(first->namedConditions().front().name, "IS_first");

    // The same file again gives the same; a file without a variable and its uses decodes too.
    const auto again = load(fileWith("first"));
    ASSERT_TRUE(again);
    EXPECT_EQ(stateOf(*again), state);
    // The encoded form covers the sections, which LoadedState leaves out.
    EXPECT_EQ(encodeValue(again->configuration()), encodeValue(first->configuration()));
    const auto menuBar = load("<key>Window</key><dict><key>OnScreen</key><string>MenuBar</string></dict>"
                              "<key>MenuBarSlide</key><dict><key>Containers</key><array/></dict>");
    ASSERT_TRUE(menuBar);
    // This file declares no variables and no styles, and its title does not use ${COMPANY}, so it
    // loads without a General section.
    EXPECT_EQ(stateOf(*menuBar).namedVariables, std::set<std::string>{});
    EXPECT_EQ(stateOf(*menuBar).declaredVariables.size(), 26u);
    EXPECT_EQ(stateOf(*menuBar).defaultBorder, std::nullopt);
}

TEST(RootDecoding, TwoLoadsInOneProcessKeepTheirOwnConditionsVariablesAndStyles) {
    const auto first = load(fileWith("first"));
    ASSERT_TRUE(first);
    // Taken before the second load, so that the last check can compare it with the state
    // afterwards.
    const LoadedState firstState = stateOf(*first);
    const auto second = load(fileWith("second"));
    ASSERT_TRUE(second);
    const LoadedState secondState = stateOf(*second);
    EXPECT_EQ(firstState.defaultBorder, "#111111");
    EXPECT_EQ(secondState.defaultBorder, "#222222");
    EXPECT_EQ(firstState.defaultPrimarySize, 13.0);
    EXPECT_EQ(secondState.defaultPrimarySize, 17.0);
    EXPECT_EQ(firstState.conditions, std::set<std::string>{"IS_first"});
    EXPECT_EQ(secondState.conditions, std::set<std::string>{"IS_second"});
    EXPECT_TRUE(firstState.declaredVariables.contains("first_OUTPUT"));
    EXPECT_FALSE(firstState.declaredVariables.contains("second_OUTPUT"));
    EXPECT_TRUE(secondState.declaredVariables.contains("second_OUTPUT"));
    EXPECT_EQ(firstState.slidesCount, 2u);
    EXPECT_EQ(secondState.slidesCount, 3u);
    // Both files use the same variable name, so a shared registry would show the same value in
    // both.
    EXPECT_EQ(first->variables().models().at("COMPANY"), "first");
    EXPECT_EQ(second->variables().models().at("COMPANY"), "second");
    // Reads the first configuration anew; the earlier checks only looked at copies.
    EXPECT_EQ(stateOf(*first), firstState) << "the second load changed nothing of the first";
}

TEST(RootDecoding, AFailedLoadGivesItsMessageAndLeavesEarlierLoadsAsTheyWere) {
    const auto first = load(fileWith("first"));
    ASSERT_TRUE(first);
    const LoadedState state = stateOf(*first);
    // Kept beside the state because it also shows a change inside the sections.
    const PlistValue firstEncoded = encodeValue(first->configuration());

    // Each fails after the second file's registries were written in its own session.
    const std::string second = fileWith("second");
    // The first row cuts off Window and everything after it, the second keeps Window but gives an
    // empty Slides array, and the third uses a variable that nothing declares. The last writes
    // ActionSets a second time, and its message rests on the later string replacing the earlier
    // array. ActionSets is also the last entry of Configuration::keys().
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
        // Calls loadConfiguration directly, because the load helper would record the expected
        // failure as a test failure.
        const auto loaded = loadConfiguration(plistOf(row.entries));
        ASSERT_FALSE(loaded) << row.what;
        EXPECT_EQ(loaded.error().description(), row.message) << row.what;
        // These are mistakes in the file, which must stay distinct from faults of the program.
        EXPECT_FALSE(loaded.error().isInternalFault()) << row.what;
        // Repeated in each round, so that a change to the first configuration is reported with the
        // row that caused it.
        EXPECT_EQ(stateOf(*first), state) << row.what;
        EXPECT_EQ(encodeValue(first->configuration()), firstEncoded) << row.what;
    }
}

TEST(RootDecoding, DefaultStyleLookUps) {
    const std::string window = simpleWindowWithSlides(1) +
                               "<key>General</key><dict><key>Variables</key><dict><key>COMPANY</key>"
                               "<string>Corvane</string></dict></dict>";
    const auto plain = load(window);
    ASSERT_TRUE(plain);
    // Without style sections the look-ups give nullopt instead of a built-in style.
    EXPECT_EQ(plain->defaultBorderColor(), std::nullopt);
    EXPECT_EQ(plain->defaultPrimaryFont(), std::nullopt);
    EXPECT_EQ(plain->defaultSecondaryFont(), std::nullopt);

    // DefaultBorder takes its colours from Brand and adds an AlphaDark of its own, and the font
    // DefaultSecondary names DefaultBorder as its colour, so that font depends on a chain of two
    // styles. The lower-case "defaultprimary" is there to be missed by the look-up.
    const auto loaded =
        load("<key>ColorStyles</key><dict>" + colorStyle("Brand", "#0A84FF") +
             "<key>DefaultBorder</key><dict><key>Style</key><string>Brand</string><key>AlphaDark</"
             "key><real>0.5</real>"
             "</dict></dict><key>FontStyles</key><dict><key>DefaultSecondary</key><dict><key>Color</key>"
             "<string>DefaultBorder</string><key>Size</key><real>11</real></dict><key>defaultprimary</"
             "key><dict/></dict>"
             "<key>Navigation</key><dict><key>PreviousButtonTextColor</key><string>Brand</string></dict>" +
             window);
    ASSERT_TRUE(loaded);
    const Configuration& configuration = loaded->configuration();

    // Completed from their parents; names compared exactly.
    const auto border = loaded->defaultBorderColor();
    ASSERT_TRUE(border.has_value());
    // Inherited from Brand, and written in lower case although the file has "#0A84FF".
    EXPECT_EQ(border->darkMode->rawValue().hexString(), "#0a84ff");
    EXPECT_EQ(border->alphaDark->rawValue(), 0.5);
    // Taking values from a parent leaves the style its own name.
    EXPECT_EQ(border->modelName(), "DefaultBorder");
    EXPECT_EQ(*border, *configuration.colorStyles.model("DefaultBorder"));
    // The file has only "defaultprimary", and the look-up does not ignore case.
    EXPECT_EQ(loaded->defaultPrimaryFont(), std::nullopt);
    const auto secondary = loaded->defaultSecondaryFont();
    ASSERT_TRUE(secondary.has_value());
    // The colour of a font is optional itself, so it is checked before the next line reads through
    // it.
    ASSERT_TRUE(secondary->color->rawValue().has_value());
    // Only DefaultBorder sets 0.5, so finding it here shows that the font got the completed style
    // and not Brand.
    EXPECT_EQ(secondary->color->rawValue()->alphaDark->rawValue(), 0.5);

    // A colour key of a section named after a style takes its colours.
    const auto previous = configuration.navigation.previousButtonTextColor->wrappedValue();
    ASSERT_TRUE(previous.has_value());
    // The key holds just the name "Brand", so the hex value can only come from the style.
    EXPECT_EQ(previous->lightMode->rawValue().hexString(), "#0a84ff");
}

TEST(RootDecoding, TheFlagsOfSlidesAndTheKeys) {
    const auto loaded =
        load("<key>Window</key><dict><key>OnScreen</key><string>MenuBar</string></dict>"
             "<key>MenuBarSlide</key><dict><key>Containers</key><array/></dict><key>Slides</key><array/>");
    ASSERT_TRUE(loaded);
    const Configuration& menuBar = loaded->configuration();
    // The flag tells that the key was present, not that it had content: the array is empty. The
    // same empty array fails when OnScreen is "Simple", but a menu-bar window accepts it.
    EXPECT_TRUE(menuBar.slidesWereSpecified);
    EXPECT_TRUE(menuBar.menuBarSlideWasSpecified);
    EXPECT_TRUE(menuBar.slides.empty());
    EXPECT_EQ(menuBar.window.onScreen->rawValue(), WindowSection::OnScreen::menuBar);

    std::vector<std::string> keys;
    for (const ConfigCodingKey& key : Configuration::keys()) {
        keys.push_back(key.stringValue());
    }
    // The order is compared as well as the names, so a key that is added or moved has to be
    // changed here too.
    EXPECT_EQ(keys, (std::vector<std::string>{"Admin", "Input", "FontStyles", "ColorStyles", "Navigation",
                                              "AppTermination", "General", "Window", "Slides", "MenuBarSlide",
                                              "SideContainer", "Conditions", "Monitoring", "APIRequests",
                                              "ActionSets"}));

    // A plain Decoder, used without loadConfiguration, ends in std::logic_error: a wrong call by
    // the program, not an error in the file.
    EXPECT_THROW(Configuration::decode(Decoder(plistOf(simpleWindowWithSlides(1)))), std::logic_error);
}

} // namespace
} // namespace vestril::config::test
