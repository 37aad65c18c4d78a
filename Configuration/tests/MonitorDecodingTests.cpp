/*
 * Builds small configuration roots whose "Monitoring" section varies and checks the exact error
 * text, the decoded values, the variables declared along the way and the dictionary written back.
 * A test states only the monitors or the section that matter. rootWithMonitors wraps monitors in
 * the two outer dictionaries; then miniRootErrorOf gives the message of a failure, or
 * decodeMiniRoot gives the root, from which monitorsOf takes the list. The order of monitors in a
 * test matters, because their index is part of the paths in messages and declarations.
 */
#include "ActionTestSupport.h"
#include "CodingTestPrinters.h"
#include "DecodingMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vestril::config::test {
namespace {

PlistValue rootWithMonitors(std::initializer_list<PlistValue> monitors) {
    return dictionaryOf({{"Monitoring", dictionaryOf({{"Monitors", arrayOf(monitors)}})}});
}

// Needs a root that decodes. The list is returned by value because the decoded root is a temporary
// that is gone after this statement, so the tests can keep pointers into their own vector.
std::vector<MonitorItem> monitorsOf(std::initializer_list<PlistValue> monitors) {
    return decodeMiniRoot(rootWithMonitors(monitors)).monitoring->monitors->rawValue();
}

// The least an application monitor needs: leaving out any of these three keys is an error, as the
// failure rows below show. Only the name is a parameter, since the name of the state variable is
// derived from it.
PlistValue app(const std::string& name) {
    return dictionaryOf({{"Type", "Application"}, {"Name", name}, {"Installer", "Jamf"}});
}

class MonitorKindError : public testing::TestWithParam<PlistParam> {};

// One message covers an absent, an unknown and a non-text "Type". Its path stops at the entry,
// without ".Type", unlike the wrong values of other keys, whose path ends with the key.
TEST_P(MonitorKindError, ListsTheTwoKindsAtTheEntrysPath) {
    EXPECT_EQ(miniRootErrorOf(rootWithMonitors({GetParam().value})),
              "Decoding error at 'Monitoring.Monitors[0]'. Missing required key 'Type' or wrong value. "
              "Expected type: string | Possible values: 'Application', 'File'.");
}

// The kind must match exactly: another case, a shortened word and a trailing blank all fail. The
// other keys in these rows fit one of the kinds, so "Type" alone is at fault.
INSTANTIATE_TEST_SUITE_P(
    Rows, MonitorKindError,
    testing::Values(dictionaryOf({{"Name", "Editor"}, {"Installer", "Jamf"}}),
                    dictionaryOf({{"Type", "application"}, {"Name", "E"}, {"Installer", "Jamf"}}),
                    dictionaryOf({{"Type", "App"}, {"Name", "E"}, {"Installer", "Jamf"}}),
                    dictionaryOf({{"Type", "Application "}, {"Name", "E"}, {"Installer", "Jamf"}}),
                    dictionaryOf({{"Type", 1}, {"Path", "/tmp/f"}})),
    rowName);

struct MonitorFailureRow {
    PlistValue monitor;
    std::string message;
    // GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it, a
    // failing row would be shown as raw bytes.
    friend void PrintTo(const MonitorFailureRow& row, std::ostream* out) { *out << oneLine(row.monitor); }
};

class MonitorFailure : public testing::TestWithParam<MonitorFailureRow> {};

// A valid application comes first, so the failing monitor has index 1. This shows that the path
// carries the real position and that a good entry does not hide a bad one behind it.
TEST_P(MonitorFailure, NamesTheSecondMonitorOrItsKey) {
    EXPECT_EQ(miniRootErrorOf(rootWithMonitors({app("First"), GetParam().monitor})), GetParam().message);
}

const std::string second = "Monitoring.Monitors[1]";

// A missing key is reported at the entry, "Monitoring.Monitors[1]", but a wrong value at the key
// itself, such as "Monitoring.Monitors[1].Installer" for "jamf". Nothing is converted: 7 is no
// name and "yes" is no bool. In the last row the condition's own parse error takes the place of
// the general wrong format text.
INSTANTIATE_TEST_SUITE_P(
    Rows, MonitorFailure,
    testing::Values(
        MonitorFailureRow{dictionaryOf({{"Type", "Application"}, {"Installer", "Jamf"}}),
                          "Missing required key 'Name' at '" + second + "'."},
        // "Installer" must be given although it has a default.
        MonitorFailureRow{dictionaryOf({{"Type", "Application"}, {"Name", "Editor"}}),
                          "Missing required key 'Installer' at '" + second + "'."},
        MonitorFailureRow{dictionaryOf({{"Type", "File"}}),
                          "Missing required key 'Path' at '" + second + "'."},
        MonitorFailureRow{
            dictionaryOf({{"Type", "Application"}, {"Name", "Editor"}, {"Installer", "jamf"}}),
            "Decoding error at '" + second + ".Installer'. " + wrongFormat +
                "\nExpected type: string | Possible values: 'System', 'Jamf', 'AirWatch', 'Managed', "
                "'Intune'."},
        MonitorFailureRow{dictionaryOf({{"Type", "File"}, {"Path", "/p"}, {"IsMandatory", "yes"}}),
                          "Decoding error at '" + second + ".IsMandatory'. " + wrongFormat +
                              "\nExpected type: bool."},
        MonitorFailureRow{dictionaryOf({{"Type", "Application"}, {"Name", 7}, {"Installer", "Jamf"}}),
                          "Decoding error at '" + second + ".Name'. " + wrongFormat +
                              "\nExpected type: string."},
        MonitorFailureRow{
            dictionaryOf({{"Type", "File"}, {"Path", "/p"}, {"Condition", "D == 1"}}),
            "Decoding error at '" + second +
                ".Condition'. Invalid variable name or element: \"D\".\nExpected type: string."}),
    rowName);

// Here the container is wrong, not an entry, so the path has no index.
TEST(MonitoringSection, MonitorsThatAreNoArrayFailAtTheKey) {
    EXPECT_EQ(miniRootErrorOf(dictionaryOf({{"Monitoring", dictionaryOf({{"Monitors", dictionaryOf({})}})}})),
              "Decoding error at 'Monitoring.Monitors'. " + wrongFormat + "\nExpected type: array.");
    EXPECT_EQ(miniRootErrorOf(dictionaryOf({{"Monitoring", "all"}})),
              "Decoding error at 'Monitoring'. " + wrongFormat +
                  "\nExpected type: MonitoringSection (dictionary).");
}

TEST(MonitoringSection, AnEmptySectionIsTheDefaultOne) {
    const MonitoringSection section =
        *decodeMiniRoot(dictionaryOf({{"Monitoring", dictionaryOf({})}})).monitoring;
    // Comparing with a default-constructed section ties the decoder's defaults to those of the
    // type; the lines below pin down what some of them are. Absent monitors read as an empty list,
    // while absent texts read as nullopt.
    EXPECT_EQ(section, MonitoringSection());
    EXPECT_TRUE(section.monitors->rawValue().empty());
    EXPECT_EQ(section.jamfLogPath->rawValue(), std::nullopt);
    EXPECT_EQ(section.installationCompleteSound->rawValue(), std::nullopt);
}

TEST(MonitoringSection, KeepsItsPathsAndSound) {
    const MonitoringSection section =
        *decodeMiniRoot(
             dictionaryOf(
                 {{"Monitoring", dictionaryOf({{"JamfLogPath", "/var/log/jamf.log"},
                                               {"IntuneLogPath", "/i.log"},
                                               {"IntuneLogsFolderPath", "/intune/"},
                                               {"AirWatchManagedSoftwareUpdateLogPath", "/a.log"},
                                               {"AirWatchInstallLogPath", "/b.log"},
                                               {"InstallationCompleteSoundNameOrFilePath", "Glass"}})}}))
             .monitoring;
    EXPECT_EQ(section.jamfLogPath->rawValue(), "/var/log/jamf.log");
    EXPECT_EQ(section.intuneLogPath->rawValue(), "/i.log");
    EXPECT_EQ(section.intuneLogsFolderPath->rawValue(), "/intune/");
    // The field names differ from their keys here: "AirWatchManagedSoftwareUpdateLogPath" fills
    // the installing path and "AirWatchInstallLogPath" the installed one. The distinct values
    // "/a.log" and "/b.log" would reveal a swap.
    EXPECT_EQ(section.airwatchInstallingLogPath->rawValue(), "/a.log");
    EXPECT_EQ(section.airwatchInstalledLogPath->rawValue(), "/b.log");
    EXPECT_EQ(section.installationCompleteSound->rawValue(), "Glass");
}

TEST(MonitorItems, TakeTheirDefaultsForTheKeysNotGiven) {
    const auto monitors =
        monitorsOf({app("Text Editor"), dictionaryOf({{"Type", "File"}, {"Path", "/tmp/done"}})});
    // Stops the test before the indexing below, which would be undefined on a shorter list.
    ASSERT_EQ(monitors.size(), 2u);
    const auto* editor = monitors[0].as<MonitorItem::App>();
    ASSERT_NE(editor, nullptr);
    // Not a default: app() gives "Jamf", because the key is required.
    EXPECT_EQ(editor->installer->rawValue(), MonitorAppInstaller::jamf);
    EXPECT_FALSE(editor->generateVariable->rawValue());
    EXPECT_TRUE(editor->isMandatory->rawValue());
    EXPECT_EQ(editor->displayName->rawValue(), std::nullopt);
    EXPECT_EQ(editor->iconURL->rawValue(), std::nullopt);
    const auto* file = monitors[1].as<MonitorItem::File>();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->path->rawValue(), "/tmp/done");
    // The default depends on the kind: a file is optional unless stated otherwise, while the
    // application above is mandatory.
    EXPECT_FALSE(file->isMandatory->rawValue());
    EXPECT_EQ(monitors[1].type(), MonitorItemTypeIdentifier::file);
}

// "GenerateVariable" and "IsMandatory" are given the opposite of their defaults, so a key that was
// ignored would show up as a wrong value.
TEST(MonitorItems, KeepTheKeysGiven) {
    const auto monitors = monitorsOf({dictionaryOf({{"Type", "Application"},
                                                    {"Name", "Backup"},
                                                    {"Installer", "AirWatch"},
                                                    {"Condition", "ROLE == \"staff\""},
                                                    {"PolicyID", "42"},
                                                    {"Identifier", "com.example.backup"},
                                                    {"DisplayName", "Data Backup"},
                                                    {"Detail", "Keeps your files"},
                                                    {"IconURL", "https://example.com/b.png"},
                                                    {"GenerateVariable", true},
                                                    {"IsMandatory", false}})});
    const auto* backup = monitors.at(0).as<MonitorItem::App>();
    EXPECT_EQ(backup->installer->rawValue(), MonitorAppInstaller::airWatch);
    // The condition is held parsed, not as text: ROLE is reported as a variable, whereas the
    // quoted "staff" is a literal and is not.
    EXPECT_EQ(backup->condition->rawValue()->variables(), std::set<std::string>{"ROLE"});
    EXPECT_EQ(backup->policyID->rawValue(), "42");
    EXPECT_EQ(backup->packageIdentifier->rawValue(), "com.example.backup");
    EXPECT_EQ(backup->displayName->rawValue(), "Data Backup");
    EXPECT_EQ(backup->detail->rawValue(), "Keeps your files");
    EXPECT_EQ(backup->iconURL->rawValue()->host(), "example.com");
    EXPECT_TRUE(backup->generateVariable->rawValue());
    EXPECT_FALSE(backup->isMandatory->rawValue());
}

struct StateVariableRow {
    std::string name;
    std::string variable;
    // The quotes keep an empty name visible in the output.
    friend void PrintTo(const StateVariableRow& row, std::ostream* out) { *out << "'" << row.name << "'"; }
};

class InstallationStateVariable : public testing::TestWithParam<StateVariableRow> {};

// The file monitor in front declares nothing, so exactly one variable is expected, and its path
// carries index 1 rather than its place among the declarations.
TEST_P(InstallationStateVariable, IsDeclaredWithTheMonitorsPath) {
    const auto declared = decodeMiniRoot(rootWithMonitors({dictionaryOf({{"Type", "File"}, {"Path", "/p"}}),
                                                           app(GetParam().name)}))
                              .declared;
    EXPECT_EQ(declared, (std::vector<Declared>{{GetParam().variable, second}}));
    EXPECT_EQ(MonitorItem::App::installationStateVariableName(GetParam().name),
              std::vector<std::string>{GetParam().variable});
}

// The name is uppercased, each blank becomes one underscore and the suffix is added: "two  blanks"
// keeps both positions as "TWO__BLANKS". Hyphens, dots and tabs stay as they are, and an empty
// name leaves just the suffix. Uppercasing can lengthen the text, as "ß" becomes "SS", so it
// cannot work character by character in place.
INSTANTIATE_TEST_SUITE_P(Rows, InstallationStateVariable,
                         testing::Values(StateVariableRow{"Text Editor", "TEXT_EDITOR_INSTALLATION_STATE"},
                                         StateVariableRow{"my-app 2.0", "MY-APP_2.0_INSTALLATION_STATE"},
                                         StateVariableRow{"", "_INSTALLATION_STATE"},
                                         StateVariableRow{"two  blanks", "TWO__BLANKS_INSTALLATION_STATE"},
                                         StateVariableRow{"tab\there", "TAB\tHERE_INSTALLATION_STATE"},
                                         // No locale: the Turkish dotless rule does not apply.
                                         StateVariableRow{"istanbul", "ISTANBUL_INSTALLATION_STATE"},
                                         StateVariableRow{"straße", "STRASSE_INSTALLATION_STATE"}),
                         rowName);

TEST(InstallationStateVariable, IsDeclaredWhateverGenerateVariableSays) {
    // The dictionary is copied out of the value, so the extra key changes only this copy, which is
    // wrapped in a PlistValue again below.
    PlistDictionary quiet = *app("Silent App").asDictionary();
    quiet.insertOrAssign("GenerateVariable", false);
    PlistDictionary loud = *app("Loud App").asDictionary();
    loud.insertOrAssign("GenerateVariable", true);
    // Both applications declare their variable, in the order of the list, so the switch has no say
    // in whether a name is declared.
    EXPECT_EQ(decodeMiniRoot(rootWithMonitors({PlistValue(quiet), PlistValue(loud)})).declared,
              (std::vector<Declared>{{"SILENT_APP_INSTALLATION_STATE", "Monitoring.Monitors[0]"},
                                     {"LOUD_APP_INSTALLATION_STATE", "Monitoring.Monitors[1]"}}));
}

TEST(MonitorItemCoding, WritesBackItsKindThenTheKeysOfItsKind) {
    const auto monitors =
        monitorsOf({dictionaryOf({{"Type", "File"}, {"Path", "/p"}, {"IsMandatory", true}})});
    // The input comes back as it was: "Type" is restored from the kind of the item, and keys that
    // were not given, such as "Condition", do not appear.
    EXPECT_EQ(MonitorItem::encode(monitors.at(0), Encoder()),
              dictionaryOf({{"Type", "File"}, {"Path", "/p"}, {"IsMandatory", true}}));
}

} // namespace
} // namespace vestril::config::test
