/*
 * Checks the text and the equality of errors made by VestrilError's factory functions. One table
 * pairs an error with its exact words, and a single loop reads them back through description(),
 * what() and localizedDescription(), which must agree. A second test compares errors with each
 * other and takes the payload out through as<>(), which answers with a null pointer when the error
 * is of another case.
 */
#include "Application/Core/VestrilError.h"

#include <gtest/gtest.h>

namespace vestril::app {
namespace {

TEST(VestrilErrorTest, DescribesEveryCaseWithItsFixedText) {
    struct Case {
        VestrilError error;
        std::string description;
    };
    // Texts are matched character for character, spaces, quotes and line breaks included, so
    // rewording an error means changing its row too. The payload lands where the text needs it:
    // "#12" comes first in the colour message, "/x.sh" between quotes. An underlying error adds
    // nothing of its own, so an empty payload gives an empty text. The four termination events
    // share one sentence that differs in the event's name.
    const std::vector<Case> cases{
        {VestrilError::internalError("no path"), "Internal error: no path"},
        {VestrilError::missingConfigurationFile("/tmp/a.plist"),
         "Configuration file is missing. [/tmp/a.plist]"},
        {VestrilError::incorrectPermissionsOnConfigFile("/etc/v.plist"),
         "The configuration file at '/etc/v.plist' has too much permissions and cannot be used.\n"
         "Allowed cases:\n"
         "- The 'user' is an 'admin' and is the only one to have the 'write' permission. Ex: '-rw-r--r--'.\n"
         "- The 'group' is 'admin' or 'wheel' and is the only one to have the 'write' permissions. Ex: "
         "'-r--rw-r--'\n"
         "- The 'user' and group are 'admin' (or group: 'wheel') and the 'other' user has no 'write' "
         "permission. "
         "Ex: '-rw-rw-r--."},
        {VestrilError::wrongKeyInConfiguration("Bad body"),
         "There is a wrong key/value pair in the configuration file. Bad body"},
        {VestrilError::invalidInstaller("pkg"), "The installer pkg is not valid"},
        {VestrilError::invalidColorStringHexacode("#12"),
         "#12 is not a valid color hexa code. Try #AAAAAA format"},
        {VestrilError::invalidTextAlignment("Top"), "Top is not valid. Try Left, Center, Right, Justified"},
        {VestrilError::underlyingError("as is"), "as is"},
        {VestrilError::underlyingError(""), ""},
        {VestrilError::invalidURL("a b"), "Can't make an URL from the path a b"},
        {VestrilError::missingFile("/x.sh"), "No file found at '/x.sh'"},
        {VestrilError::terminationEventUnbuilt(TerminationEvent::restart, "Apple event unsuccesfully sent"),
         "Error while building the Apple Event to restart. Apple event unsuccesfully sent"},
        {VestrilError::terminationEventUnbuilt(TerminationEvent::sleep, "e"),
         "Error while building the Apple Event to sleep. e"},
        {VestrilError::terminationEventUnbuilt(TerminationEvent::shutdown, "e"),
         "Error while building the Apple Event to shutdown. e"},
        {VestrilError::terminationEventUnbuilt(TerminationEvent::logout, "e"),
         "Error while building the Apple Event to logout. e"},
        {VestrilError::keychainError("locked"), "Keychain error: locked"},
        {VestrilError::registeredVariableUsesOtherVariables("NAME", "General.Variables.NAME"),
         "The value of the variable 'NAME' at 'General.Variables.NAME'uses other variables, which is not "
         "allowed "
         "outside of General.Variables."},
        {VestrilError::noSimpleMatchFoundToDecodeArray(),
         "Trying to decode from a type which doesn't match the following: [String], [Int], [Double]"},
        {VestrilError::completionNilString(), "The completion handler returns a nil String"},
    };
    // Expectations do not stop the loop, so one run reports each row that differs.
    for (const Case& testCase : cases) {
        EXPECT_EQ(testCase.error.description(), testCase.description);
        // what() returns a C string, so its characters are compared; EXPECT_EQ on two char
        // pointers would compare addresses.
        EXPECT_STREQ(testCase.error.what(), testCase.description.c_str());
        EXPECT_EQ(testCase.error.localizedDescription(), testCase.description);
    }
}

TEST(VestrilErrorTest, ComparesByCaseAndPayload) {
    EXPECT_EQ(VestrilError::missingFile("/a"), VestrilError::missingFile("/a"));
    EXPECT_NE(VestrilError::missingFile("/a"), VestrilError::missingFile("/b"));
    // The same payload under another case is still a different error.
    EXPECT_NE(VestrilError::missingFile("/a"), VestrilError::invalidURL("/a"));
    const auto error = VestrilError::terminationEventUnbuilt(TerminationEvent::logout, "denied");
    // An assertion, not an expectation, since the next line dereferences the result.
    ASSERT_NE(error.as<VestrilError::TerminationEventUnbuilt>(), nullptr);
    EXPECT_EQ(error.as<VestrilError::TerminationEventUnbuilt>()->eventType, TerminationEvent::logout);
    EXPECT_EQ(error.as<VestrilError::MissingFile>(), nullptr);
}

} // namespace
} // namespace vestril::app
