// Who the helper serves: decided from the peer's credentials, its executable, tracer and environment.
#include "Helper/AdmissionRefusal.h"
#include "Helper/ClientAdmission.h"
#include "Helper/PeerProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vestril::helper {
namespace {

using test::CaptureLog;
using test::FakeSessions;
using test::TemporaryFolder;

constexpr uid_t serviceUser = 0;
constexpr uid_t sessionUser = 1000;
constexpr uid_t userWithoutSession = 1001;
constexpr pid_t client = 4242;

FileIdentity identityOf(const std::filesystem::path& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return {status.st_dev, status.st_ino};
}

class AdmissionRules : public ::testing::Test {
protected:
    AdmissionRules() {
        std::ofstream(program) << "#!/bin/sh\n";
        std::ofstream(otherProgram) << "#!/bin/sh\n";
        std::filesystem::permissions(program, std::filesystem::perms(0755));
    }

    ClientAdmission admission(const std::filesystem::path& admitted) const {
        return ClientAdmission({admitted, serviceUser},
                               std::make_shared<FakeSessions>(std::set<uid_t>{sessionUser}),
                               std::make_shared<CaptureLog>());
    }

    // A client that passes every rule: the admitted program, untraced, with a harmless environment.
    ProcessFacts genuine() const {
        ProcessFacts facts;
        facts.executablePath = program.string();
        facts.executable = identityOf(program);
        facts.tracer = 0;
        facts.environmentNames = std::vector<std::string>{"HOME", "LD_BIND_NOW", "QT_QPA_PLATFORM", "PATH"};
        return facts;
    }

    TemporaryFolder folder;
    std::filesystem::path program = folder.path() / "Vestril";
    std::filesystem::path otherProgram = folder.path() / "Other";
};

TEST_F(AdmissionRules, EachRuleRefusesOnItsOwn) {
    struct Row {
        std::string name;
        uid_t user;
        std::function<void(ProcessFacts&)> change;
        std::optional<AdmissionRefusal> refusal;
    };
    const std::string other = otherProgram.string();
    const std::vector<Row> rows{
        {"a user at the computer", sessionUser, [](ProcessFacts&) {}, std::nullopt},
        {"the helper's own user needs no session", serviceUser, [](ProcessFacts&) {}, std::nullopt},
        {"a user without a session", userWithoutSession, [](ProcessFacts&) {},
         AdmissionRefusal::NoLoggedInSession{userWithoutSession}},
        {"another program", sessionUser,
         [&](ProcessFacts& facts) {
             facts.executablePath = other;
             facts.executable = identityOf(otherProgram);
         },
         AdmissionRefusal::NotAdmittedProgram{other, program.string()}},
        {"an unreadable executable", sessionUser,
         [](ProcessFacts& facts) { facts.executable = tl::unexpected(EACCES); },
         AdmissionRefusal::ProcessUnreadable{client, "executable", EACCES}},
        {"a traced process", sessionUser, [](ProcessFacts& facts) { facts.tracer = 77; },
         AdmissionRefusal::Traced{client, 77}},
        {"an unreadable status", sessionUser,
         [](ProcessFacts& facts) { facts.tracer = tl::unexpected(ENOENT); },
         AdmissionRefusal::ProcessUnreadable{client, "status", ENOENT}},
        {"an unreadable environment", sessionUser,
         [](ProcessFacts& facts) { facts.environmentNames = tl::unexpected(EACCES); },
         AdmissionRefusal::ProcessUnreadable{client, "environment", EACCES}},
    };
    for (const Row& row : rows) {
        ProcessFacts facts = genuine();
        row.change(facts);
        EXPECT_EQ(admission(program).refusalFor({client, row.user}, facts), row.refusal) << row.name;
    }
}

TEST_F(AdmissionRules, VariablesThatLoadForeignCodeRefuse) {
    for (const std::string variable :
         {"LD_PRELOAD", "LD_LIBRARY_PATH", "LD_AUDIT", "QT_PLUGIN_PATH", "QT_QPA_PLATFORM_PLUGIN_PATH"}) {
        ProcessFacts facts = genuine();
        facts.environmentNames->push_back(variable);
        EXPECT_EQ(admission(program).refusalFor({client, sessionUser}, facts),
                  AdmissionRefusal(AdmissionRefusal::UnsafeEnvironment{client, variable}));
    }
}

TEST_F(AdmissionRules, TheAdmittedProgramMustBeProtected) {
    const auto refusalWithMode = [&](std::filesystem::perms mode) {
        std::filesystem::permissions(program, mode);
        return admission(program).refusalFor({client, sessionUser}, genuine());
    };
    const AdmissionRefusal unprotected = AdmissionRefusal::AdmittedProgramUnprotected{program.string()};
    EXPECT_EQ(refusalWithMode(std::filesystem::perms(0775)), unprotected);
    EXPECT_EQ(refusalWithMode(std::filesystem::perms(0757)), unprotected);
    EXPECT_EQ(refusalWithMode(std::filesystem::perms(0755)), std::nullopt);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(program.c_str(), 1234, 0), 0);
        EXPECT_EQ(admission(program).refusalFor({client, sessionUser}, genuine()), unprotected);
    }
    const auto missing = folder.path() / "missing";
    EXPECT_EQ(admission(missing).refusalFor({client, sessionUser}, genuine()),
              AdmissionRefusal(AdmissionRefusal::AdmittedProgramUnreadable{missing.string(), ENOENT}));
}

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
        {AdmissionRefusal::ProcessUnreadable{42, "executable", EACCES},
         "🛑 Client does not meet the requirements. The executable of process 42 cannot be read: "
         "Permission denied."},
        {AdmissionRefusal::ProcessEnded{42},
         "🛑 Client does not meet the requirements. Process 42 ended during the check."},
        {AdmissionRefusal::AdmittedProgramUnreadable{"/usr/bin/Vestril", ENOENT},
         "🛑 Client does not meet the requirements. The admitted program '/usr/bin/Vestril' cannot be "
         "read: No such "
         "file or directory."},
        {AdmissionRefusal::AdmittedProgramUnprotected{"/usr/bin/Vestril"},
         "🛑 Client does not meet the requirements. The admitted program '/usr/bin/Vestril' is not owned "
         "by root or "
         "is writable by group or others."},
        {AdmissionRefusal::NotAdmittedProgram{"/usr/bin/python3.11", "/usr/bin/Vestril"},
         "🛑 Client does not meet the requirements. '/usr/bin/python3.11' is not the admitted program "
         "'/usr/bin/Vestril'."},
        {AdmissionRefusal::Traced{42, 7},
         "🛑 Client does not meet the requirements. Process 42 is traced by process 7."},
        {AdmissionRefusal::UnsafeEnvironment{42, "LD_PRELOAD"},
         "🛑 Client does not meet the requirements. Process 42 runs with LD_PRELOAD set."},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.refusal.logLine(), row.line);
    }
}

TEST(PeerProcess, ReadsTheFactsOfTheProcessAtTheOtherEnd) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    const auto peer = PeerProcess::ofSocket(pair[0]);
    ASSERT_TRUE(peer);
    EXPECT_EQ(peer->credentials(), (PeerCredentials{::getpid(), ::geteuid()}));
    EXPECT_TRUE(peer->isStillRunning());
    const ProcessFacts facts = peer->readFacts();
    EXPECT_EQ(facts.executablePath, test::thisProgram().string());
    EXPECT_EQ(facts.executable.value(), identityOf("/proc/self/exe"));
    EXPECT_EQ(facts.tracer.value(), 0);
    const auto& names = facts.environmentNames.value();
    EXPECT_NE(std::find(names.begin(), names.end(), "PATH"), names.end());
    ::close(pair[0]);
    ::close(pair[1]);
}

TEST(PeerProcess, WithoutAPeerThereAreNoCredentials) {
    const int lonely = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_FALSE(PeerProcess::ofSocket(lonely));
    ::close(lonely);
}

TEST(PeerProcess, ReadsTracerAndVariableNamesOfProcFiles) {
    EXPECT_EQ(tracerInStatus("Name:\tVestril\nState:\tS\nTracerPid:\t0\nUid:\t0\n"), 0);
    EXPECT_EQ(tracerInStatus("Name:\tVestril\nTracerPid:\t1234\n"), 1234);
    EXPECT_EQ(tracerInStatus("Name:\tVestril\n"), std::nullopt);
    EXPECT_EQ(tracerInStatus("Name:\tTracerPid:\t5\n"), std::nullopt) << "only a line of its own counts";
    EXPECT_EQ(variableNames(std::string("HOME=/root\0LD_PRELOAD=\0EMPTY\0A=b=c\0", 35)),
              (std::vector<std::string>{"HOME", "LD_PRELOAD", "EMPTY", "A"}));
    EXPECT_TRUE(variableNames("").empty());
}

} // namespace
} // namespace vestril::helper
