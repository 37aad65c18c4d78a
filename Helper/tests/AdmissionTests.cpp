// Who the helper serves: decided from the credentials the kernel recorded when the client connected.
#include "Helper/AdmissionRefusal.h"
#include "Helper/ClientAdmission.h"
#include "Helper/HelperLog.h"
#include "Helper/PeerProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

namespace vestril::helper {
namespace {

using test::CaptureLog;
using test::FakeSessions;

// User and group numbers are separate: sessionUser and usersGroup are both 1000 without being
// related. Only clientGroup is used as the admitted group.
constexpr uid_t serviceUser = 0;
constexpr uid_t sessionUser = 1000;
constexpr uid_t userWithoutSession = 1001;
constexpr gid_t clientGroup = 990;
constexpr gid_t usersGroup = 1000;
constexpr pid_t client = 4242;

// Builds a fresh admission in which sessionUser alone has a session. An empty admittedGroup stands
// for a group that does not exist on the machine.
ClientAdmission admission(std::optional<gid_t> admittedGroup, uid_t helperUser = serviceUser) {
    return ClientAdmission({"vestril-client", admittedGroup, helperUser},
                           std::make_shared<FakeSessions>(std::set<uid_t>{sessionUser}),
                           std::make_shared<CaptureLog>());
}

// The refused rows each change one thing in the first, accepted row: the second swaps group 990
// for 1000, the last swaps user 1000 for 1001. Root passes with group 0 and no session, so neither
// condition applies to it.
TEST(AdmissionRules, TheGroupAtConnectionAndASessionDecide) {
    struct Row {
        std::string name;
        PeerCredentials credentials;
        std::optional<AdmissionRefusal> refusal;
    };
    const std::vector<Row> rows{
        {"the application, started by a user at the computer",
         {client, sessionUser, clientGroup},
         std::nullopt},
        {"a program of that user with the user's own group",
         {client, sessionUser, usersGroup},
         AdmissionRefusal::NotInAdmittedGroup{client, usersGroup, "vestril-client"}},
        {"root, with any group", {client, 0, 0}, std::nullopt},
        {"the application, started by a user without a session",
         {client, userWithoutSession, clientGroup},
         AdmissionRefusal::NoLoggedInSession{userWithoutSession}},
    };
    for (const Row& row : rows) {
        // The whole refusal is compared, with its process, group and user numbers, so a right kind
        // with wrong details fails too.
        EXPECT_EQ(admission(clientGroup).refusalFor(row.credentials), row.refusal) << row.name;
    }
}

// Uses the same credentials that the first row above accepts, so the missing group is the only
// cause of the refusal.
TEST(AdmissionRules, WithoutTheGroupOnlyRootIsServed) {
    EXPECT_EQ(admission(std::nullopt).refusalFor({client, sessionUser, clientGroup}),
              AdmissionRefusal(AdmissionRefusal::AdmittedGroupMissing{"vestril-client"}));
    EXPECT_EQ(admission(std::nullopt).refusalFor({client, 0, 0}), std::nullopt);
}

// User 1001 has no session in the fake, so acceptance can only come from being the helper's own
// user. The second check changes just the group and shows that this exemption does not extend to
// it.
TEST(AdmissionRules, TheHelpersOwnUserNeedsNoSessionButTheGroup) {
    // A helper run by a user for development: that user's processes count as present.
    EXPECT_EQ(
        admission(clientGroup, userWithoutSession).refusalFor({client, userWithoutSession, clientGroup}),
        std::nullopt);
    EXPECT_EQ(admission(clientGroup, userWithoutSession).refusalFor({client, userWithoutSession, usersGroup}),
              AdmissionRefusal(AdmissionRefusal::NotInAdmittedGroup{client, usersGroup, "vestril-client"}));
}

// The first line ends in the system's own text for ENOTCONN, so the expectation depends on the C
// library's English wording.
TEST(AdmissionRefusal, LogLines) {
    struct Row {
        AdmissionRefusal refusal;
        std::string line;
    };
    const std::vector<Row> rows{
        {AdmissionRefusal::CredentialsUnreadable{ENOTCONN},
         "🛑 Could not read the credentials of the connection. Transport endpoint is not connected"},
        {AdmissionRefusal::NoLoggedInSession{1001},
         "🛑 Client does not meet the requirements. User 1001 has no logged-in session."},
        {AdmissionRefusal::ProcessEnded{42},
         "🛑 Client does not meet the requirements. Process 42 ended during the check."},
        {AdmissionRefusal::AdmittedGroupMissing{"vestril-client"},
         "🛑 Client does not meet the requirements. The admitted group 'vestril-client' does not exist."},
        {AdmissionRefusal::NotInAdmittedGroup{42, 1000, "vestril-client"},
         "🛑 Client does not meet the requirements. Process 42 connected with group 1000, not with the "
         "admitted group 'vestril-client'."},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.refusal.logLine(), row.line);
    }
}

// Both ends of a socketpair belong to the process that made it, so the peer found here is the test
// itself and its expected ids and path are at hand.
TEST(PeerProcess, HoldsTheCredentialsOfTheProcessAtTheOtherEnd) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    const auto peer = PeerProcess::ofSocket(pair[0]);
    ASSERT_TRUE(peer);
    EXPECT_EQ(peer->credentials(), (PeerCredentials{::getpid(), ::geteuid(), ::getegid()}));
    EXPECT_TRUE(peer->isStillRunning());
    EXPECT_EQ(peer->executablePath(), test::thisProgram().string());
    ::close(pair[0]);
    ::close(pair[1]);

    // A socket that was never connected has nobody at its other end, so ofSocket must return an
    // error instead of empty credentials.
    const int lonely = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_FALSE(PeerProcess::ofSocket(lonely));
    ::close(lonely);
}

// A line break in logged text would otherwise let it pass for a separate log line.
TEST(HelperLog, EscapesControlCharactersOfEveryLine) {
    struct Row {
        std::string text;
        std::string logged;
    };
    // The explicit length 9 counts nul, the null character, bell and \a; without it the string
    // would stop after three characters. The bytes C2 9B are valid UTF-8 for the control character
    // U+009B and are shown as a code point, while a lone E9 is not UTF-8 and is shown as a byte.
    const std::vector<Row> rows{
        {"plain ✓ text with `quotes` and \\ kept", "plain ✓ text with `quotes` and \\ kept"},
        {"value\nForged line", "value\\nForged line"},
        {"a\r\tb", "a\\r\\tb"},
        {std::string("nul\0bell\a", 9) + "\x1b[31mred\x7f", "nul\\x00bell\\x07\\x1B[31mred\\x7F"},
        {"c1 \xc2\x9b csi", "c1 \\u{9B} csi"},
        {"latin \xe9 byte", "latin \\xE9 byte"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(HelperLog::escapedForLog(row.text), row.logged);
    }
    // Checks that write() applies the escaping itself: a command with a line break arrives as one
    // line.
    CaptureLog log;
    log.write("Executed command `echo 'a\nb'`.");
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Executed command `echo 'a\\nb'`."});
}

} // namespace
} // namespace vestril::helper
