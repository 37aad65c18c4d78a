/*
 * Constant tables that tie each enumeration value to its text in the configuration file. Every
 * enumeration is followed by a ConfigurationEnumTraits specialisation whose name and cases satisfy
 * the ConfigurationEnum concept. The templates rawText, enumFromRawText, allEnumValues and
 * enumTypeDescription walk cases from front to back, so one table serves writing, reading and the
 * type text. A new value needs both an enumerator and a row: with the row left out the code still
 * compiles, but rawText returns an empty view for that value and enumFromRawText cannot produce
 * it.
 */
#pragma once

// The enumerations of texts of the configuration model: each value's raw text is what the file
// writes, listed in declaration order. The item types that hold them name them by their nested
// names when they arrive (for instance `using ExecutionType = ActionSetExecutionType;`).

#include "Configuration/Coding/ConfigurationEnum.h"

#include <array>
#include <string_view>

namespace vestril::config {

// `ActionItem.TypeIdentifier`: the kinds of action.
enum class ActionItemTypeIdentifier {
    // No enumerator has an explicit number, so log is 0 and updateVariable is 18. The lookups
    // compare values and do not use these numbers as positions in the table.
    log,
    saveInputs,
    sendRequest,
    displayAlert,
    executeCommand,
    executeScript,
    executeJamfPolicy,
    restartComputer,
    shutdownComputer,
    // The file has to say "AsleepComputer"; "SleepComputer" matches no row.
    asleepComputer,
    logoutUser,
    playSound,
    terminateApp,
    copyToClipboard,
    openWindow,
    closeOpenedWindow,
    navigateToSlide,
    displayNotification,
    updateVariable
};
// The general template is empty, so this specialisation is what lets the enumeration pass the
// concept and be used with the lookup templates. Looking up "SendRequest" gives sendRequest, while
// "sendRequest" gives none because case counts.
template <> struct ConfigurationEnumTraits<ActionItemTypeIdentifier> {
    // Component and monitor kinds use the same name, so this text alone does not tell which
    // enumeration is meant.
    static constexpr std::string_view name = "TypeIdentifier";
    // The element type and the length, here 19, are deduced from the rows, so adding a row needs
    // no count to be changed. Deduction requires all rows to have the same type, which rules out a
    // value of another enumeration. A static constexpr member is implicitly inline, so several
    // source files can include this header without clashing definitions.
    static constexpr std::array cases{
        EnumCase{ActionItemTypeIdentifier::log, "Log"},
        EnumCase{ActionItemTypeIdentifier::saveInputs, "SaveInputs"},
        EnumCase{ActionItemTypeIdentifier::sendRequest, "SendRequest"},
        EnumCase{ActionItemTypeIdentifier::displayAlert, "DisplayAlert"},
        EnumCase{ActionItemTypeIdentifier::executeCommand, "ExecuteCommand"},
        EnumCase{ActionItemTypeIdentifier::executeScript, "ExecuteScript"},
        EnumCase{ActionItemTypeIdentifier::executeJamfPolicy, "ExecuteJamfPolicy"},
        EnumCase{ActionItemTypeIdentifier::restartComputer, "RestartComputer"},
        EnumCase{ActionItemTypeIdentifier::shutdownComputer, "ShutdownComputer"},
        EnumCase{ActionItemTypeIdentifier::asleepComputer, "AsleepComputer"},
        EnumCase{ActionItemTypeIdentifier::logoutUser, "LogoutUser"},
        EnumCase{ActionItemTypeIdentifier::playSound, "PlaySound"},
        EnumCase{ActionItemTypeIdentifier::terminateApp, "TerminateApp"},
        EnumCase{ActionItemTypeIdentifier::copyToClipboard, "CopyToClipboard"},
        EnumCase{ActionItemTypeIdentifier::openWindow, "OpenWindow"},
        EnumCase{ActionItemTypeIdentifier::closeOpenedWindow, "CloseOpenedWindow"},
        EnumCase{ActionItemTypeIdentifier::navigateToSlide, "NavigateToSlide"},
        EnumCase{ActionItemTypeIdentifier::displayNotification, "DisplayNotification"},
        EnumCase{ActionItemTypeIdentifier::updateVariable, "UpdateVariable"}};
};

// `ActionSetItem.ExecutionType`: how an action set runs its actions.
enum class ActionSetExecutionType { parallel, chained };
// The type text made from this table is: string | Possible values: 'Parallel', 'Chained'.
template <> struct ConfigurationEnumTraits<ActionSetExecutionType> {
    static constexpr std::string_view name = "ExecutionType";
    // Swapping the two rows would change that type text and the order of allEnumValues, but not
    // which text belongs to which value.
    static constexpr std::array cases{EnumCase{ActionSetExecutionType::parallel, "Parallel"},
                                      EnumCase{ActionSetExecutionType::chained, "Chained"}};
};

// `ActionItem.DisplayAlert.Style`.
enum class DisplayAlertStyle { informational, warning, critical };
template <> struct ConfigurationEnumTraits<DisplayAlertStyle> {
    // Button styles carry the same name, though the two enumerations share no raw text.
    static constexpr std::string_view name = "Style";
    // The full word is needed: "Info" is a button style and gives none when looked up here.
    static constexpr std::array cases{EnumCase{DisplayAlertStyle::informational, "Informational"},
                                      EnumCase{DisplayAlertStyle::warning, "Warning"},
                                      EnumCase{DisplayAlertStyle::critical, "Critical"}};
};

// `BorderItem.Edge`.
enum class BorderEdge { top, bottom };
// Just the two horizontal edges are accepted; "Left" is valid for EdgeItem but gives none here.
template <> struct ConfigurationEnumTraits<BorderEdge> {
    static constexpr std::string_view name = "Edge";
    static constexpr std::array cases{EnumCase{BorderEdge::top, "Top"},
                                      EnumCase{BorderEdge::bottom, "Bottom"}};
};

// `EdgeItem`.
enum class EdgeItem { top, right, bottom, left };
// This is a separate type from BorderEdge and the numbers differ: bottom is 2 here and 1 there.
// Casting BorderEdge::bottom to EdgeItem would therefore give right, so convert between them by
// name or by raw text.
template <> struct ConfigurationEnumTraits<EdgeItem> {
    static constexpr std::string_view name = "EdgeItem";
    // The order runs clockwise from the top, and allEnumValues returns the edges in that order.
    static constexpr std::array cases{EnumCase{EdgeItem::top, "Top"}, EnumCase{EdgeItem::right, "Right"},
                                      EnumCase{EdgeItem::bottom, "Bottom"}, EnumCase{EdgeItem::left, "Left"}};
};

// `FontItem.TextAlignment`.
enum class FontTextAlignment { left, center, right, justified, natural };
// The spelling has to match the table exactly, so "Center" is found and "Centre" is not.
// Horizontal window positions also use "Left", "Center" and "Right", but as values of their own
// type.
template <> struct ConfigurationEnumTraits<FontTextAlignment> {
    static constexpr std::string_view name = "TextAlignment";
    static constexpr std::array cases{
        EnumCase{FontTextAlignment::left, "Left"}, EnumCase{FontTextAlignment::center, "Center"},
        EnumCase{FontTextAlignment::right, "Right"}, EnumCase{FontTextAlignment::justified, "Justified"},
        EnumCase{FontTextAlignment::natural, "Natural"}};
};

// `FontItem.SystemFontWeight`.
enum class FontSystemFontWeight { heavy, black, bold, semibold, medium, regular, thin, light, ultralight };
// The order is not a scale of weight: thin is 6 and light is 7, although thin is the finer of the
// two. Code that has to compare weights needs its own mapping and cannot rely on the enumerator
// numbers.
template <> struct ConfigurationEnumTraits<FontSystemFontWeight> {
    static constexpr std::string_view name = "SystemFontWeight";
    // Compound names have one capital letter, so "Semibold" and "Ultralight" match while
    // "SemiBold" and "UltraLight" do not.
    static constexpr std::array cases{EnumCase{FontSystemFontWeight::heavy, "Heavy"},
                                      EnumCase{FontSystemFontWeight::black, "Black"},
                                      EnumCase{FontSystemFontWeight::bold, "Bold"},
                                      EnumCase{FontSystemFontWeight::semibold, "Semibold"},
                                      EnumCase{FontSystemFontWeight::medium, "Medium"},
                                      EnumCase{FontSystemFontWeight::regular, "Regular"},
                                      EnumCase{FontSystemFontWeight::thin, "Thin"},
                                      EnumCase{FontSystemFontWeight::light, "Light"},
                                      EnumCase{FontSystemFontWeight::ultralight, "Ultralight"}};
};

// `WindowPositionItem.Vertical`.
enum class WindowPositionVertical { top, center, bottom };
// "Center" is a raw text on both axes. The template argument of the lookup decides which type
// comes back, and "Left" gives none on this axis.
template <> struct ConfigurationEnumTraits<WindowPositionVertical> {
    static constexpr std::string_view name = "Vertical";
    static constexpr std::array cases{EnumCase{WindowPositionVertical::top, "Top"},
                                      EnumCase{WindowPositionVertical::center, "Center"},
                                      EnumCase{WindowPositionVertical::bottom, "Bottom"}};
};

// `WindowPositionItem.Horizontal`.
enum class WindowPositionHorizontal { left, center, right };
// The counterpart for the other axis: "Top" and "Bottom" give none here, and center is 1 in both
// enumerations without the types being interchangeable.
template <> struct ConfigurationEnumTraits<WindowPositionHorizontal> {
    static constexpr std::string_view name = "Horizontal";
    static constexpr std::array cases{EnumCase{WindowPositionHorizontal::left, "Left"},
                                      EnumCase{WindowPositionHorizontal::center, "Center"},
                                      EnumCase{WindowPositionHorizontal::right, "Right"}};
};

// `ComponentItem.TypeIdentifier`: the kinds of component.
enum class ComponentItemTypeIdentifier {
    text,
    image,
    button,
    web,
    spacer,
    appMonitor,
    // The one kind whose text is more than the enumerator with a capital first letter: the file
    // writes "PDF", and "Pdf" is not found.
    pdf,
    video,
    input,
    carousel
};
// Both this table and the one for input kinds contain "Text", so a kind has to be looked up with
// the enumeration that fits its place in the file.
template <> struct ConfigurationEnumTraits<ComponentItemTypeIdentifier> {
    // The same name as for action and monitor kinds; the specialisation, not this text, keeps them
    // apart.
    static constexpr std::string_view name = "TypeIdentifier";
    static constexpr std::array cases{EnumCase{ComponentItemTypeIdentifier::text, "Text"},
                                      EnumCase{ComponentItemTypeIdentifier::image, "Image"},
                                      EnumCase{ComponentItemTypeIdentifier::button, "Button"},
                                      EnumCase{ComponentItemTypeIdentifier::web, "Web"},
                                      EnumCase{ComponentItemTypeIdentifier::spacer, "Spacer"},
                                      EnumCase{ComponentItemTypeIdentifier::appMonitor, "AppMonitor"},
                                      EnumCase{ComponentItemTypeIdentifier::pdf, "PDF"},
                                      EnumCase{ComponentItemTypeIdentifier::video, "Video"},
                                      EnumCase{ComponentItemTypeIdentifier::input, "Input"},
                                      EnumCase{ComponentItemTypeIdentifier::carousel, "Carousel"}};
};

// `ComponentItem.Button.Style`.
enum class ButtonStyle { simple, info };
// Shares its name with the alert styles but not its values: "Info" belongs here and
// "Informational" there.
template <> struct ConfigurationEnumTraits<ButtonStyle> {
    static constexpr std::string_view name = "Style";
    static constexpr std::array cases{EnumCase{ButtonStyle::simple, "Simple"},
                                      EnumCase{ButtonStyle::info, "Info"}};
};

// `ComponentItem.Input.InputTypeIdentifier`: the kinds of input.
enum class InputTypeIdentifier { text, secureText, list, checkboxes };
// Secure text is its own kind, written "SecureText" as one word; "Text" gives the plain kind
// because whole texts are compared, not beginnings or endings.
template <> struct ConfigurationEnumTraits<InputTypeIdentifier> {
    // Unlike the action, component and monitor kinds, this name includes the word Input.
    static constexpr std::string_view name = "InputTypeIdentifier";
    static constexpr std::array cases{
        EnumCase{InputTypeIdentifier::text, "Text"}, EnumCase{InputTypeIdentifier::secureText, "SecureText"},
        EnumCase{InputTypeIdentifier::list, "List"}, EnumCase{InputTypeIdentifier::checkboxes, "Checkboxes"}};
};

// `ComponentItem.Input.Distribution`.
enum class InputDistribution { fit, center };
// "Center" gives InputDistribution::center here, a value unrelated to the text alignments and
// window positions that use the same word.
template <> struct ConfigurationEnumTraits<InputDistribution> {
    static constexpr std::string_view name = "Distribution";
    static constexpr std::array cases{EnumCase{InputDistribution::fit, "Fit"},
                                      EnumCase{InputDistribution::center, "Center"}};
};

// `MonitorItem.App.Installer`.
enum class MonitorAppInstaller { system, jamf, airWatch, managed, intune };
// The file writes "AirWatch" with a capital W here, while the MDMApi table has "Airwatch". The
// comparison is exact, so neither spelling can stand in for the other.
template <> struct ConfigurationEnumTraits<MonitorAppInstaller> {
    static constexpr std::string_view name = "Installer";
    static constexpr std::array cases{
        EnumCase{MonitorAppInstaller::system, "System"}, EnumCase{MonitorAppInstaller::jamf, "Jamf"},
        EnumCase{MonitorAppInstaller::airWatch, "AirWatch"},
        EnumCase{MonitorAppInstaller::managed, "Managed"}, EnumCase{MonitorAppInstaller::intune, "Intune"}};
};

// `MonitorItem.TypeIdentifier`: the kinds of monitor.
enum class MonitorItemTypeIdentifier { application, file };
// The file says "Application" in full; "App" gives none.
template <> struct ConfigurationEnumTraits<MonitorItemTypeIdentifier> {
    static constexpr std::string_view name = "TypeIdentifier";
    static constexpr std::array cases{EnumCase{MonitorItemTypeIdentifier::application, "Application"},
                                      EnumCase{MonitorItemTypeIdentifier::file, "File"}};
};

// `APIRequestItem.Method`.
enum class APIRequestMethod { GET, POST, PUT, DELETE };
// Enumerator and text are identical here, capitals included. HTTP treats method names as
// case-sensitive, and so does the lookup: "GET" is found and "get" is not.
template <> struct ConfigurationEnumTraits<APIRequestMethod> {
    static constexpr std::string_view name = "Method";
    static constexpr std::array cases{
        EnumCase{APIRequestMethod::GET, "GET"}, EnumCase{APIRequestMethod::POST, "POST"},
        EnumCase{APIRequestMethod::PUT, "PUT"}, EnumCase{APIRequestMethod::DELETE, "DELETE"}};
};

// `MDMApi`.
enum class MDMApi { jamf, jamfPro, airwatch, directRequest };
// "Jamf" is the beginning of "JamfPro", but the lookup compares whole texts, so the order of these
// two rows cannot cause a wrong match.
template <> struct ConfigurationEnumTraits<MDMApi> {
    static constexpr std::string_view name = "MDMApi";
    // Only the first letter of "Airwatch" is a capital in this table, in contrast to the installer
    // table.
    static constexpr std::array cases{EnumCase{MDMApi::jamf, "Jamf"}, EnumCase{MDMApi::jamfPro, "JamfPro"},
                                      EnumCase{MDMApi::airwatch, "Airwatch"},
                                      EnumCase{MDMApi::directRequest, "DirectRequest"}};
};

// `GeneralSection.Placeholders`: the built-in placeholder names.
enum class GeneralSectionPlaceholders {
    // The enumerators are spelled exactly like their raw texts, so renaming one in code alone
    // would leave the file's text unchanged.
    VESTRIL_DIRECTORY,
    USER_NAME,
    USER_FULL_NAME,
    USER_FIRST_NAME,
    USER_LAST_NAME,
    DEVICE_MODEL_NAME,
    DEVICE_MARKETING_MODEL_NAME,
    DEVICE_NAME,
    DEVICE_SERIAL_NUMBER,
    DEVICE_UUID,
    // A separate placeholder from PROCESSOR_TYPE below; each has its own row and neither text
    // matches the other.
    DEVICE_PROCESSOR,
    DEVICE_BATTERY_STATUS,
    DEVICE_BATTERY_IS_CHARGING,
    DEVICE_BATTERY_IS_FULLY_CHARGED,
    DEVICE_BATTERY_IS_CRITICAL,
    PROCESSOR_TYPE,
    CURRENT_SLIDE_VALID,
    CURRENT_SLIDE_INDEX,
    INSTALLATION_COMPLETE,
    INSTALLED_MONITORS_COUNT,
    NOT_INSTALLED_MONITORS_COUNT,
    FAILED_INSTALL_MONITORS_COUNT,
    MONITORS_COUNT,
    ALL_MANDATORY_FILES_PRESENT,
    OS_NAME,
    OS_VERSION
};
// Holds 26 rows in the order of the enumerators, from VESTRIL_DIRECTORY to OS_VERSION. A lookup
// needs the bare name: "USER_NAME" is found, but the same name with delimiters or spaces around it
// is not.
template <> struct ConfigurationEnumTraits<GeneralSectionPlaceholders> {
    static constexpr std::string_view name = "Placeholders";
    static constexpr std::array cases{
        EnumCase{GeneralSectionPlaceholders::VESTRIL_DIRECTORY, "VESTRIL_DIRECTORY"},
        EnumCase{GeneralSectionPlaceholders::USER_NAME, "USER_NAME"},
        EnumCase{GeneralSectionPlaceholders::USER_FULL_NAME, "USER_FULL_NAME"},
        EnumCase{GeneralSectionPlaceholders::USER_FIRST_NAME, "USER_FIRST_NAME"},
        EnumCase{GeneralSectionPlaceholders::USER_LAST_NAME, "USER_LAST_NAME"},
        EnumCase{GeneralSectionPlaceholders::DEVICE_MODEL_NAME, "DEVICE_MODEL_NAME"},
        EnumCase{GeneralSectionPlaceholders::DEVICE_MARKETING_MODEL_NAME, "DEVICE_MARKETING_MODEL_NAME"},
        EnumCase{GeneralSectionPlaceholders::DEVICE_NAME, "DEVICE_NAME"},
        EnumCase{GeneralSectionPlaceholders::DEVICE_SERIAL_NUMBER, "DEVICE_SERIAL_NUMBER"},
        EnumCase{GeneralSectionPlaceholders::DEVICE_UUID, "DEVICE_UUID"},
        EnumCase{GeneralSectionPlaceholders::DEVICE_PROCESSOR, "DEVICE_PROCESSOR"},
        EnumCase{GeneralSectionPlaceholders::DEVICE_BATTERY_STATUS, "DEVICE_BATTERY_STATUS"},
        EnumCase{GeneralSectionPlaceholders::DEVICE_BATTERY_IS_CHARGING, "DEVICE_BATTERY_IS_CHARGING"},
        EnumCase{GeneralSectionPlaceholders::DEVICE_BATTERY_IS_FULLY_CHARGED,
                 "DEVICE_BATTERY_IS_FULLY_CHARGED"},
        EnumCase{GeneralSectionPlaceholders::DEVICE_BATTERY_IS_CRITICAL, "DEVICE_BATTERY_IS_CRITICAL"},
        EnumCase{GeneralSectionPlaceholders::PROCESSOR_TYPE, "PROCESSOR_TYPE"},
        EnumCase{GeneralSectionPlaceholders::CURRENT_SLIDE_VALID, "CURRENT_SLIDE_VALID"},
        EnumCase{GeneralSectionPlaceholders::CURRENT_SLIDE_INDEX, "CURRENT_SLIDE_INDEX"},
        EnumCase{GeneralSectionPlaceholders::INSTALLATION_COMPLETE, "INSTALLATION_COMPLETE"},
        EnumCase{GeneralSectionPlaceholders::INSTALLED_MONITORS_COUNT, "INSTALLED_MONITORS_COUNT"},
        EnumCase{GeneralSectionPlaceholders::NOT_INSTALLED_MONITORS_COUNT, "NOT_INSTALLED_MONITORS_COUNT"},
        EnumCase{GeneralSectionPlaceholders::FAILED_INSTALL_MONITORS_COUNT, "FAILED_INSTALL_MONITORS_COUNT"},
        EnumCase{GeneralSectionPlaceholders::MONITORS_COUNT, "MONITORS_COUNT"},
        EnumCase{GeneralSectionPlaceholders::ALL_MANDATORY_FILES_PRESENT, "ALL_MANDATORY_FILES_PRESENT"},
        EnumCase{GeneralSectionPlaceholders::OS_NAME, "OS_NAME"},
        EnumCase{GeneralSectionPlaceholders::OS_VERSION, "OS_VERSION"}};
};

// `InputFileFormat`.
enum class InputFileFormat { PLIST, JSON };
// Both texts are in capitals, so a lower-case file extension such as "plist" gives none unless it
// is converted first.
template <> struct ConfigurationEnumTraits<InputFileFormat> {
    static constexpr std::string_view name = "InputFileFormat";
    static constexpr std::array cases{EnumCase{InputFileFormat::PLIST, "PLIST"},
                                      EnumCase{InputFileFormat::JSON, "JSON"}};
};

// `WindowSection.OnScreen`: how the window shows.
enum class WindowOnScreen { simple, blurredBackground, fullScreen, menuBar };
// "FullScreen" and "MenuBar" each have an inner capital that has to be kept; "Fullscreen" is not
// found. "Simple" is also a button style, but of another type.
template <> struct ConfigurationEnumTraits<WindowOnScreen> {
    static constexpr std::string_view name = "OnScreen";
    static constexpr std::array cases{EnumCase{WindowOnScreen::simple, "Simple"},
                                      EnumCase{WindowOnScreen::blurredBackground, "BlurredBackground"},
                                      EnumCase{WindowOnScreen::fullScreen, "FullScreen"},
                                      EnumCase{WindowOnScreen::menuBar, "MenuBar"}};
};

} // namespace vestril::config
