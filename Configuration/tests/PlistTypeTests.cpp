/*
 * Compares the texts that describe a plist value type with exact literals, and checks how enum
 * values and their raw texts convert into each other. The small structs below supply just the
 * static hook that a text is built from, so the description templates can be tried without real
 * configuration items. A type reaches its text through a simple name, a complete text of its own,
 * its container kind or its list of enum values, and a wrapping optional is looked through. No
 * test decodes anything or shares state with another.
 */
#include "Configuration/Coding/ConfigurationEnums.h"
#include "Configuration/Coding/PlistType.h"
#include "Foundation/OrderedDictionary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vestril::config {
namespace {

// Offers just a simple name. The " (dictionary)" ending in the expected "ColorItem (dictionary)"
// is added by plistTypeDescription, so it must not be part of the name here.
struct ColorItem {
    static std::string simpleTypeName() { return "ColorItem"; }
};
struct ValidationItem {
    static std::string simpleTypeName() { return "ValidationItem"; }
};
// Builds its name from the simple name of its argument, so Book<ColorItem> becomes
// "Book<ColorItem>" and then "Book<ColorItem> (dictionary)".
template <class Model> struct Book {
    static std::string simpleTypeName() {
        // The namespace has to be spelled out: inside the struct a bare simpleTypeName finds this
        // static member, which is no template, and the call would not compile.
        return genericSimpleName("Book", vestril::config::simpleTypeName<Model>());
    }
};
// Used with std::string to show that a simple name and a plist text differ: the argument appears
// as "String", while the plist text of std::string is "string".
template <class Expression> struct ExpressionsBook {
    static std::string simpleTypeName() {
        return genericSimpleName("ExpressionsBook", vestril::config::simpleTypeName<Expression>());
    }
};
// Gives its complete text instead of a simple name, so no " (dictionary)" is added and the capital
// S is kept.
struct RegularExpressionLike {
    static std::string plistTypeDescription() { return std::string(regularExpressionTypeDescription); }
};
// Has neither of the two hooks, which makes it the example of a type without a plist text.
struct NoText {};

TEST(PlistType, TextsOfTheValueTypes) {
    EXPECT_EQ(plistTypeDescription<std::string>(), "string");
    EXPECT_EQ(plistTypeDescription<Url>(), "string");
    EXPECT_EQ(plistTypeDescription<int>(), "integer (number)");
    // The width of an integer does not show: int and std::int64_t share one text.
    EXPECT_EQ(plistTypeDescription<std::int64_t>(), "integer (number)");
    EXPECT_EQ(plistTypeDescription<double>(), "real (number)");
    EXPECT_EQ(plistTypeDescription<bool>(), "bool");
    EXPECT_EQ(plistTypeDescription<PlistDate>(), "date");
    EXPECT_EQ(plistTypeDescription<PlistData>(), "data");
    using IntegerMap = std::map<std::string, int>;
    // The map goes through an alias because the preprocessor would take the comma between its
    // template arguments as a separator of macro arguments.
    EXPECT_EQ(plistTypeDescription<IntegerMap>(), "dictionary");
    // A container tells only its outer kind. The element type, be it a string, an item or an enum,
    // does not appear in the text.
    EXPECT_EQ(plistTypeDescription<OrderedDictionary<std::vector<ColorItem>>>(), "dictionary");
    EXPECT_EQ(plistTypeDescription<std::vector<std::string>>(), "array");
    EXPECT_EQ(plistTypeDescription<std::vector<ColorItem>>(), "array");
    EXPECT_EQ(plistTypeDescription<std::vector<MDMApi>>(), "array");
    EXPECT_EQ(plistTypeDescription<RegularExpressionLike>(), "String");
    EXPECT_EQ(conditionExpressionTypeDescription, "string");
    EXPECT_EQ(bodyItemTypeDescription, "any");
    EXPECT_EQ(actionTriggerTypeDescription,
              "string | Possible values: 'Launch', 'Termination', 'NextButtonClick', 'PreviousButtonClick', "
              "'Update(Variable)', 'AppLaunch(BundleID)', 'Every(Seconds)', 'Custom(Name)'");
    // A type without a text gives an empty string rather than a compile error, so hasPlistType is
    // the way to tell the two apart.
    EXPECT_EQ(plistTypeDescription<NoText>(), "");
    EXPECT_FALSE(hasPlistType<NoText>());
    // An optional has a plist type exactly when the type it holds has one.
    EXPECT_FALSE(hasPlistType<std::optional<NoText>>());
    EXPECT_TRUE(hasPlistType<std::optional<std::string>>());
}

TEST(PlistType, OptionalShowsWhatItHolds) {
    EXPECT_EQ(plistTypeDescription<std::optional<std::string>>(), "string");
    // Optionals are unwrapped at every level, so two layers around double still give the text of
    // double.
    EXPECT_EQ(plistTypeDescription<std::optional<std::optional<double>>>(), "real (number)");
    EXPECT_EQ(plistTypeDescription<std::optional<ColorItem>>(), "ColorItem (dictionary)");
    EXPECT_EQ(plistTypeDescription<std::optional<BorderEdge>>(), "string | Possible values: 'Top', 'Bottom'");
}

TEST(PlistType, ItemsAndGenericBooks) {
    // Called with a bare name, the function gives the same form that plistTypeDescription gives
    // for a type with a simple name.
    EXPECT_EQ(keysCodableTypeDescription("SlideItem"), "SlideItem (dictionary)");
    EXPECT_EQ(plistTypeDescription<ColorItem>(), "ColorItem (dictionary)");
    EXPECT_EQ(plistTypeDescription<ValidationItem>(), "ValidationItem (dictionary)");
    EXPECT_EQ(plistTypeDescription<Book<ColorItem>>(), "Book<ColorItem> (dictionary)");
    EXPECT_EQ(plistTypeDescription<ExpressionsBook<std::string>>(), "ExpressionsBook<String> (dictionary)");
}

// The text is computed while the table is built, so enums of different types fit into one list of
// plain strings.
struct EnumTextCase {
    std::string text;
    std::string expected;
};

TEST(ConfigurationEnum, TypeTextListsTheRawTextsInOrder) {
    // The order of the values counts as much as their spelling, so adding, renaming or moving an
    // enum value means changing its row. The last row passes an empty list and keeps the prefix
    // with its trailing space.
    const std::vector<EnumTextCase> cases{
        {plistTypeDescription<ActionSetExecutionType>(), "string | Possible values: 'Parallel', 'Chained'"},
        {plistTypeDescription<ActionItemTypeIdentifier>(),
         "string | Possible values: 'Log', 'SaveInputs', 'SendRequest', 'DisplayAlert', 'ExecuteCommand', "
         "'ExecuteScript', 'ExecuteJamfPolicy', 'RestartComputer', 'ShutdownComputer', 'AsleepComputer', "
         "'LogoutUser', 'PlaySound', 'TerminateApp', 'CopyToClipboard', 'OpenWindow', 'CloseOpenedWindow', "
         "'NavigateToSlide', 'DisplayNotification', 'UpdateVariable'"},
        {plistTypeDescription<DisplayAlertStyle>(),
         "string | Possible values: 'Informational', 'Warning', 'Critical'"},
        {plistTypeDescription<BorderEdge>(), "string | Possible values: 'Top', 'Bottom'"},
        {plistTypeDescription<EdgeItem>(), "string | Possible values: 'Top', 'Right', 'Bottom', 'Left'"},
        {plistTypeDescription<FontTextAlignment>(),
         "string | Possible values: 'Left', 'Center', 'Right', 'Justified', 'Natural'"},
        {plistTypeDescription<FontSystemFontWeight>(), "string | Possible values: 'Heavy', 'Black', 'Bold', "
                                                       "'Semibold', 'Medium', 'Regular', 'Thin', 'Light', "
                                                       "'Ultralight'"},
        {plistTypeDescription<WindowPositionVertical>(),
         "string | Possible values: 'Top', 'Center', 'Bottom'"},
        {plistTypeDescription<WindowPositionHorizontal>(),
         "string | Possible values: 'Left', 'Center', 'Right'"},
        {plistTypeDescription<ComponentItemTypeIdentifier>(),
         "string | Possible values: 'Text', 'Image', 'Button', 'Web', 'Spacer', 'AppMonitor', 'PDF', "
         "'Video', "
         "'Input', 'Carousel'"},
        {plistTypeDescription<ButtonStyle>(), "string | Possible values: 'Simple', 'Info'"},
        {plistTypeDescription<InputTypeIdentifier>(),
         "string | Possible values: 'Text', 'SecureText', 'List', 'Checkboxes'"},
        {plistTypeDescription<InputDistribution>(), "string | Possible values: 'Fit', 'Center'"},
        {plistTypeDescription<MonitorAppInstaller>(),
         "string | Possible values: 'System', 'Jamf', 'AirWatch', 'Managed', 'Intune'"},
        {plistTypeDescription<MonitorItemTypeIdentifier>(),
         "string | Possible values: 'Application', 'File'"},
        {plistTypeDescription<APIRequestMethod>(),
         "string | Possible values: 'GET', 'POST', 'PUT', 'DELETE'"},
        {plistTypeDescription<MDMApi>(),
         "string | Possible values: 'Jamf', 'JamfPro', 'Airwatch', 'DirectRequest'"},
        {plistTypeDescription<GeneralSectionPlaceholders>(),
         "string | Possible values: 'VESTRIL_DIRECTORY', 'USER_NAME', 'USER_FULL_NAME', 'USER_FIRST_NAME', "
         "'USER_LAST_NAME', 'DEVICE_MODEL_NAME', 'DEVICE_MARKETING_MODEL_NAME', 'DEVICE_NAME', "
         "'DEVICE_SERIAL_NUMBER', 'DEVICE_UUID', 'DEVICE_PROCESSOR', 'DEVICE_BATTERY_STATUS', "
         "'DEVICE_BATTERY_IS_CHARGING', 'DEVICE_BATTERY_IS_FULLY_CHARGED', 'DEVICE_BATTERY_IS_CRITICAL', "
         "'PROCESSOR_TYPE', 'CURRENT_SLIDE_VALID', 'CURRENT_SLIDE_INDEX', 'INSTALLATION_COMPLETE', "
         "'INSTALLED_MONITORS_COUNT', 'NOT_INSTALLED_MONITORS_COUNT', 'FAILED_INSTALL_MONITORS_COUNT', "
         "'MONITORS_COUNT', 'ALL_MANDATORY_FILES_PRESENT', 'OS_NAME', 'OS_VERSION'"},
        {plistTypeDescription<InputFileFormat>(), "string | Possible values: 'PLIST', 'JSON'"},
        {plistTypeDescription<WindowOnScreen>(),
         "string | Possible values: 'Simple', 'BlurredBackground', 'FullScreen', 'MenuBar'"},
        {enumTypeDescription({}), "string | Possible values: "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, c.expected);
    }
}

TEST(ConfigurationEnum, RawTextsAreCaseSensitive) {
    // The two enums write the same name with a different capitalisation, so a text that one
    // accepts gives nullopt in the other.
    EXPECT_EQ(enumFromRawText<MDMApi>("Airwatch"), MDMApi::airwatch);
    EXPECT_EQ(enumFromRawText<MDMApi>("AirWatch"), std::nullopt);
    EXPECT_EQ(enumFromRawText<MonitorAppInstaller>("AirWatch"), MonitorAppInstaller::airWatch);
    // The raw text is "FullScreen"; a small s is enough to give nullopt.
    EXPECT_EQ(enumFromRawText<WindowOnScreen>("Fullscreen"), std::nullopt);
    EXPECT_EQ(rawText(APIRequestMethod::DELETE), "DELETE");
    // The raw text need not equal the enumerator's spelling: pdf is written as "PDF".
    EXPECT_EQ(rawText(ComponentItemTypeIdentifier::pdf), "PDF");
    EXPECT_EQ(allEnumValues<InputFileFormat>(),
              (std::vector<InputFileFormat>{InputFileFormat::PLIST, InputFileFormat::JSON}));
    // Agrees with the 26 names listed for this enum in the table above, so a new placeholder
    // changes both places.
    EXPECT_EQ(allEnumValues<GeneralSectionPlaceholders>().size(), 26u);
}

} // namespace
} // namespace vestril::config
