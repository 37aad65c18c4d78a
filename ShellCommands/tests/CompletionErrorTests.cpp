/*
 * Pins the codes and exact texts with which errors and processes describe themselves, without
 * starting any process. A table covers the errors, and two smaller tests cover the fields of a
 * launch failure and the text of a process. The expected system messages and numbers are those of
 * Linux with English messages.
 */
#include "ShellCommands/CompletionError.h"
#include "ShellCommands/Process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

namespace vestril::commander {
namespace {

struct DescriptionRow {
    CompletionError error;
    int code;
    std::string description;
};

// Code 2 has three rows because a process may exit, be killed by a signal with a name, or by one
// without, where the text gives the number alone. The output "partial" must not show up in the
// description.
TEST(CompletionError, EachCaseHasItsCodeAndText) {
    const std::vector<DescriptionRow> rows = {
        {CompletionError::noProcessesBuiltFromRawCommand("| |"), 0,
         "The operation couldn't be completed. (Commander.CompletionError error 0.)"},
        {CompletionError::nilString(), 1,
         "The operation couldn't be completed. (Commander.CompletionError error 1.)"},
        {CompletionError::processFailed("false ", {Termination::Kind::exited, 1}, ""), 2,
         "The process `false ` exited with status 1."},
        {CompletionError::processFailed("sleep 60", {Termination::Kind::signalled, SIGKILL}, "partial"), 2,
         "The process `sleep 60` was killed by signal 9 (SIGKILL)."},
        {CompletionError::processFailed("sleep 60", {Termination::Kind::signalled, 77}, ""), 2,
         "The process `sleep 60` was killed by signal 77."},
        {CompletionError::launchFailed("nosuchprogram -x", ENOENT), 3,
         "The process `nosuchprogram -x` could not be launched: No such file or directory (error 2)."},
        {CompletionError::launchFailed("/etc/hostname ", EACCES), 3,
         "The process `/etc/hostname ` could not be launched: Permission denied (error 13)."},
    };
    for (const DescriptionRow& row : rows) {
        EXPECT_EQ(row.error.code(), row.code) << row.description;
        EXPECT_EQ(row.error.description(), row.description);
    }
}

TEST(CompletionError, ALaunchFailureCarriesTheSystemsNumberAndText) {
    const CompletionError error = CompletionError::launchFailed("x ", ENOEXEC);
    const auto* failure = error.as<CompletionError::LaunchFailed>();
    // Stops the test here, since the lines below would dereference a null pointer.
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->errorNumber, ENOEXEC);
    EXPECT_EQ(failure->errorText, "Exec format error");
}

TEST(Process, DescribesItselfAsPathAndArguments) {
    // The extra parentheses keep the preprocessor from splitting the macro's argument at the
    // commas inside the braces.
    EXPECT_EQ((Process{"/bin/echo", {"a b", "c"}}.description()), "/bin/echo a b c");
    EXPECT_EQ((Process{"/bin/launchctl", {}}.description()), "/bin/launchctl ");
    // An empty argument still gets its separator: one blank follows the path and another precedes
    // `x`, hence two in a row.
    EXPECT_EQ((Process{"echo", {"", "x"}}.description()), "echo  x");
    EXPECT_EQ((Process{"", {"x"}}.description()), "<process without executable>");
}

} // namespace
} // namespace vestril::commander
