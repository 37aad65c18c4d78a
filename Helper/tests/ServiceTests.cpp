// The service on its socket, end to end: admission, each operation through the application's client,
// messages of the wrong size or shape, connections side by side, and a client without a service.
#include "Helper/Frame.h"
#include "Helper/HelperIdentity.h"
#include "HelperClient/HelperRemote.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vestril::helper {
namespace {

using namespace test;
using commandline::ClientLogEntry;
using commandline::ClientLogLevel;
using commandline::CommandLineError;
using commandline::HelperRemote;
using commandline::ServiceStatus;

// Starts a RunningService and talks to it over its Unix socket in two ways. HelperRemote is the
// application's client, with its connection test and callbacks, and call turns such a callback
// into a returned outcome; RawConnection sends chosen bytes, for frames and timings the client
// would not produce. Many tests read the service's log besides the reply, because a connection
// that is closed does not tell its client why. Lines that may arrive after the reply are awaited
// with waitFor, and the fixed sleeps give a late event time to show or a closed connection time to
// be noticed.
std::string requestLine(const std::filesystem::path& program, pid_t process) {
    return "Received connection request from app at '" + program.string() + "' (process " +
           std::to_string(process) + ", user " + std::to_string(::geteuid()) + ", group " +
           std::to_string(::getegid()) + ")";
}

// Makes an asynchronous call synchronous: start gets a callback that records its outcome, and
// first waits for it. The completions are shared because a late callback may run after this
// function has returned. A missing reply fails the test but still returns an empty outcome, since
// a fatal assertion cannot be used in a function that returns a value.
TextOutcome call(const std::function<void(commandline::TextReply)>& start) {
    auto completions = std::make_shared<Completions<TextOutcome>>();
    start(recordInto(completions));
    auto outcome = completions->first();
    EXPECT_TRUE(outcome) << "no reply";
    return outcome.value_or(TextOutcome{});
}

// The remote is initialised from the service's socket path and the client log, so it must stay
// declared last. It is then destroyed first, while the service still exists.
class ServiceTest : public ::testing::Test {
protected:
    RunningService service;
    std::shared_ptr<ClientLogCapture> clientLog = std::make_shared<ClientLogCapture>();
    HelperRemote remote{clientSettings(service.socketPath(), clientLog)};
};

TEST_F(ServiceTest, TheFirstCallIsPrecededByTheConnectionTest) {
    const auto outcome = call([&](auto reply) { remote.remote()->executeCommand("echo", {"hello"}, reply); });
    EXPECT_EQ(outcome.text, "hello\n");
    EXPECT_EQ(outcome.error, std::nullopt);
    EXPECT_TRUE(remote.hasTestedConnection());
    EXPECT_TRUE(clientLog->waitFor({ClientLogLevel::info, true, "Valid connection with the Helper"}));
    const auto lines = service.log().lines();
    // Needed before lines[0] is read. Three is the least possible: the connection request, the
    // client's own test command and the command of this test.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], requestLine(thisProgram(), ::getpid()));
    // No test asks for this command; the client sends it by itself to test the connection.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Executed command `echo Valid`."), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Executed command `echo hello`."), lines.end());
}

TEST_F(ServiceTest, EachOperationRepliesAndLogs) {
    const auto helper = remote.remote();
    // Fetching the remote is enough to start the connection test. Waiting for it here keeps it
    // apart from the operations below.
    ASSERT_TRUE(service.log().waitFor("Executed command `echo Valid`."));

    const auto raw = call([&](auto reply) { helper->executeRawCommand("printf ' x \\n'", reply); });
    // The command prints a space, x, a space and a newline. A raw command's output is trimmed at
    // both ends, while executeCommand above kept its newline.
    EXPECT_EQ(raw.text, "x");
    EXPECT_TRUE(service.log().waitFor("Executed command `printf ' x \\n'`."));

    const auto empty = call([&](auto reply) { helper->executeRawCommand("", reply); });
    // An empty command is answered with an error instead of an empty text, and the service still
    // logs it as executed.
    EXPECT_EQ(empty.text, std::nullopt);
    ASSERT_TRUE(empty.error);
    EXPECT_EQ(*empty.error,
              CommandLineError(CommandLineError::Remote{
                  {"Commander.CompletionError", 0,
                   "The operation couldn't be completed. (Commander.CompletionError error 0.)"}}));
    EXPECT_TRUE(service.log().waitFor("Executed command ``."));

    const auto split = call([&](auto reply) {
        // The argument holds a quote and a pipe sign, so it comes back whole only if it is quoted
        // for the shell: the quoting closes at the inner quote, adds an escaped one and opens
        // again. The second argument is the form to show, and the log gives both.
        helper->executeRawCommand(commander::ProcessChain{{"echo", {"a'b | c"}}}, "echo ${INPUT}", reply);
    });
    EXPECT_EQ(split.text, "a'b | c");
    EXPECT_TRUE(service.log().waitFor("Executed command `echo 'a'\\''b | c'` (shown as `echo ${INPUT}`)."));

    const auto script = service.secretFolder().parent_path() / "script.sh";
    // The script prints its argument count and the first argument, so an argument split at its
    // space would give "2:secret" instead of "1:secret argument". The temporary stream closes the
    // file at the end of this statement, before the script is run.
    std::ofstream(script) << "#!/bin/sh\necho \"$#:$1\"\n";
    std::filesystem::permissions(script, std::filesystem::perms(0755));
    const auto scripted =
        call([&](auto reply) { helper->executeScript(script.string(), {"secret argument"}, reply); });
    EXPECT_EQ(scripted.text, "1:secret argument\n");
    EXPECT_TRUE(service.log().waitFor("Executed script at '" + script.string() + "'."));

    // This reply carries only an optional error, so call does not fit. The outer optional tells
    // whether a reply came at all, the inner one whether it was an error.
    auto saved = std::make_shared<Completions<std::optional<CommandLineError>>>();
    helper->keychainSaveOrUpdate(
        "value ✓", "jamfProBasicAuth", "Vestril MDM credential",
        [saved](std::optional<CommandLineError> error) { saved->add(std::move(error)); });
    const auto saveReply = saved->first();
    ASSERT_TRUE(saveReply);
    EXPECT_EQ(*saveReply, std::nullopt);
    EXPECT_EQ(call([&](auto reply) { helper->retrieveItem("jamfProBasicAuth", reply); }).text, "value ✓");
    const auto missing = call([&](auto reply) { helper->retrieveItem("nothing", reply); });
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(missing.error->as<CommandLineError::Remote>()->error.domain,
              "com_corvane_vestril_helper.HelperError");

    helper->stop();
    EXPECT_TRUE(service.log().waitFor(
        "Successfully unloaded Vestril Helper daemon com.corvane.vestril.helper.service"));
    // Read once the line about the unloading is in, so the log covers the operations above: the
    // secret was saved and read back, and the script got its argument. Arguments of plain commands
    // do appear in the log; these two texts must not.
    for (const std::string& line : service.log().lines()) {
        EXPECT_EQ(line.find("value ✓"), std::string::npos) << "a secret was logged: " << line;
        EXPECT_EQ(line.find("secret argument"), std::string::npos)
            << "a script argument was logged: " << line;
    }
}

TEST(Admission, ARefusedClientFailsEveryCallOnceAndReportsTheServiceStatus) {
    // This program's user is not the service's and has no session here.
    RunningService::Options options;
    options.serviceUser = ::geteuid() + 1;
    RunningService service(options);
    auto clientLog = std::make_shared<ClientLogCapture>();
    HelperRemote remote(clientSettings(service.socketPath(), clientLog, ServiceStatus::enabled));
    // Kept beyond the first outcome, unlike in call, so that a second completion of the same call
    // can be counted further down.
    auto first = std::make_shared<Completions<TextOutcome>>();
    remote.remote()->executeCommand("echo", {"one"}, recordInto(first));
    const auto outcome = first->first();
    ASSERT_TRUE(outcome && outcome->error);
    EXPECT_EQ(*outcome->error, CommandLineError(CommandLineError::ConnectionClosed{}));
    EXPECT_TRUE(clientLog->waitFor({ClientLogLevel::warning, true, "Helper has status: Enabled"}));
    EXPECT_TRUE(
        clientLog->waitFor({ClientLogLevel::warning, true,
                            "Error while testing connection the helper. The connection to the helper closed "
                            "before it replied"}));

    // The connection stays invalid: later calls fail at once, without another attempt.
    const auto second = call([&](auto reply) { remote.remote()->executeCommand("echo", {"two"}, reply); });
    EXPECT_EQ(second.error, CommandLineError(CommandLineError::ConnectionClosed{}));
    // Time for a repeated callback or a new connection attempt to show itself before the counts
    // are taken.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(first->count(), 1u);
    const auto lines = service.log().lines();
    // Two calls but one refusal: the second call never reached the service.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Unauthorised connection prevented"), 1);
    const auto entries = clientLog->lines();
    EXPECT_EQ(std::count(entries.begin(), entries.end(),
                         ClientLogEntry{ClientLogLevel::warning, true, "Helper has status: Enabled"}),
              1);
}

TEST(Connections, MessagesOfTheWrongSizeOrShapeCloseOnlyTheirOwnConnection) {
    RunningService service;
    // Opened before the faulty connections and used again after them, to show that their faults do
    // not reach it.
    RawConnection steady(service.socketPath());
    ASSERT_TRUE(steady.send(Request{1, ExecuteCommand{"echo", {"before"}}, true}));
    ASSERT_EQ(steady.receive().value().output, "before\n");

    // Takes the first four bytes of a real frame of the given length and puts other bytes behind
    // them, so the header is encoded as the service expects but need not match what follows.
    const auto withHeader = [](std::uint32_t length, std::string rest) {
        return framed(std::string(length, ' ')).substr(0, 4) + rest;
    };
    struct Row {
        std::string bytes;
        std::string fault;
    };
    // The first row sends three bytes after a header that claims 1048577, yet the fault named is
    // the size, not the early end: the length is judged before the body is read. The second claims
    // 100 bytes and sends 10. The last is a well-formed frame and property list, but holds a reply
    // where a request belongs.
    const std::vector<Row> rows{
        {withHeader(maximumMessageSize + 1, "xyz"),
         "The message of 1048577 bytes is over the limit of 1048576 bytes"},
        {withHeader(100, "only ten b"), "The connection ended in the middle of a message"},
        {framed("garbage"), "The message is not a valid request: it is not a binary property list"},
        {framed(encode(Reply{1, std::string("a reply"), std::nullopt}).value()),
         "The message is not a valid request: the key \"operation\" is missing from the request"},
    };
    for (const Row& row : rows) {
        RawConnection faulty(service.socketPath());
        ASSERT_TRUE(faulty.send(row.bytes));
        // Ends the sending side only. Without it the service would go on waiting for the other 90
        // bytes of the second row, and the connection would not close.
        faulty.finishSending();
        EXPECT_TRUE(faulty.closedByService()) << row.fault;
        EXPECT_TRUE(service.log().waitFor("Closed the connection of process " + std::to_string(::getpid()) +
                                          ": " + row.fault));
    }

    ASSERT_TRUE(steady.send(Request{2, ExecuteCommand{"echo", {"after"}}, true}));
    EXPECT_EQ(steady.receive().value(), (Reply{2, std::string("after\n"), std::nullopt}));
}

TEST(Connections, EachUserAndTheHelperHaveALimit) {
    struct Row {
        HelperServer::Limits limits;
        std::size_t admitted;
        std::string refusal;
    };
    // Three connections in all is below the eight that one user may have, so in this row the
    // overall limit is reached first.
    HelperServer::Limits fewInAll;
    fewInAll.connections = 3;
    const std::vector<Row> rows{
        {HelperServer::Limits{}, 8, "its user has 8 connections already"},
        {fewInAll, 3, "the helper serves 3 connections already"},
    };
    for (const Row& row : rows) {
        RunningService::Options options;
        options.limits = row.limits;
        RunningService service(options);
        std::vector<std::unique_ptr<RawConnection>> open;
        for (std::size_t index = 0; index < row.admitted; ++index) {
            open.push_back(std::make_unique<RawConnection>(service.socketPath()));
            ASSERT_TRUE(open.back()->send(Request{1, ExecuteCommand{"echo", {"in"}}, true}));
            // A connect can succeed while the connection still waits in the listen queue. Only a
            // reply proves that the service admitted this one and counts it.
            ASSERT_EQ(open.back()->receive().value().output, "in\n");
        }
        RawConnection refused(service.socketPath());
        EXPECT_TRUE(refused.closedByService()) << row.refusal;
        EXPECT_TRUE(service.log().waitFor("Refused the connection of process " + std::to_string(::getpid()) +
                                          " of user " + std::to_string(::geteuid()) + ": " + row.refusal));
        // A connection that ends makes room for the next one.
        open.pop_back();
        // The service has to notice the closed connection before its place is free. Connecting at
        // once could still be refused.
        std::this_thread::sleep_for(200ms);
        RawConnection next(service.socketPath());
        ASSERT_TRUE(next.send(Request{1, ExecuteCommand{"echo", {"next"}}, true}));
        EXPECT_EQ(next.receive().value().output, "next\n");
    }
}

// On a Unix socket the peer's identity is recorded when connect is called, so a descriptor shared
// across fork goes on naming the child, even when the parent writes to it.
TEST(Connections, OnlyTheProcessThatConnectedIsServed) {
    RunningService service;
    // Built before the fork, so the child makes only plain system calls. That matters in a process
    // with threads, where a lock held at the fork would stay locked in the child.
    const std::string request = frameOf(Request{1, ExecuteCommand{"echo", {"child"}}, true}).value();
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", service.socketPath().c_str());
    // A child connects, is served and ends; this process keeps the shared connection.
    const pid_t child = ::fork();
    if (child == 0) {
        char reply[256];
        const bool served =
            ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
            ::write(socket, request.data(), request.size()) == static_cast<ssize_t>(request.size()) &&
            ::read(socket, reply, sizeof reply) > 0;
        ::_exit(served ? 0 : 1);
    }
    int status = 0;
    // Waiting also reaps the child, so its process is really gone before the parent uses the
    // connection.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Zero means that the child exited normally and had received an answer, so the connection was
    // in order until then.
    ASSERT_EQ(status, 0);
    // The helper may have closed its end already, and the write fail: either way no answer comes.
    writeAll(socket, frameOf(Request{2, ExecuteCommand{"id", {"-u"}}, true}).value());
    char byte = 0;
    // The read gives 0 at the end of the connection or -1 when it was reset. Both mean that no
    // answer came.
    EXPECT_LE(::read(socket, &byte, 1), 0) << "the request of another process was answered";
    EXPECT_TRUE(service.log().waitFor("Closed the connection of process " + std::to_string(child) +
                                      ": The process that connected has ended"));
    ::close(socket);
}

TEST(Connections, AReplyThatIsNotTakenUpClosesTheConnection) {
    RunningService::Options options;
    options.limits.replyTimeout = 1s;
    RunningService service(options);
    RawConnection reader(service.socketPath());
    // Far more than the socket holds, and never read.
    ASSERT_TRUE(reader.send(Request{1, ExecuteRawCommand{"head -c 900000 /dev/zero | tr '\\0' a"}, true}));
    EXPECT_TRUE(service.log().waitFor("Closed the connection of process " + std::to_string(::getpid()) +
                                      ": it did not take up its reply within 1 s"));
}

TEST(Connections, ASlowCommandHoldsNoOtherClient) {
    RunningService service;
    RawConnection slow(service.socketPath());
    RawConnection quick(service.socketPath());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(slow.send(Request{1, ExecuteCommand{"sleep", {"2"}}, true}));
    ASSERT_TRUE(quick.send(Request{1, ExecuteCommand{"echo", {"quick"}}, true}));
    EXPECT_EQ(quick.receive().value().output, "quick\n");
    // The slow command was sent first and takes 2 s. A service that handled requests one after
    // another could not answer the quick one within 1.5 s.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
    // A command that prints nothing succeeds with an empty text, not with a missing one.
    EXPECT_EQ(slow.receive().value(), (Reply{1, std::string(), std::nullopt}));
    // The clock was started before the request was sent, so this bound holds only if the command
    // really ran its full time.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 2s);
}

TEST(Connections, WithoutAServiceEveryCallFailsOnceWithTheConnectionError) {
    TemporaryFolder folder;
    // Nothing is ever created at this path, so the connect itself fails, with the system's text
    // for a missing file.
    const auto socket = folder.path() / "helper.sock";
    auto clientLog = std::make_shared<ClientLogCapture>();
    HelperRemote remote(clientSettings(socket, clientLog, ServiceStatus::notRegistered));
    auto completions = std::make_shared<Completions<TextOutcome>>();
    remote.remote()->executeRawCommand("echo never", recordInto(completions));
    const auto outcome = completions->first();
    ASSERT_TRUE(outcome && outcome->error);
    const std::string failure =
        "Unable to connect to the helper at '" + socket.string() + "': No such file or directory";
    EXPECT_EQ(outcome->error->description(), failure);
    EXPECT_TRUE(outcome->error->isConnectionError());
    EXPECT_TRUE(clientLog->waitFor({ClientLogLevel::warning, true, "Helper has status: Not registered"}));
    EXPECT_TRUE(clientLog->waitFor({ClientLogLevel::warning, false, failure}));
    std::this_thread::sleep_for(200ms);
    // The failed connect and the failed connection test must not each complete the same call.
    EXPECT_EQ(completions->count(), 1u);
}

// In contrast to a refused client, whose later calls fail at once, a client whose connection has
// worked gets a new one after losing it.
TEST(Connections, AClientReconnectsAfterTheServiceRestarted) {
    RunningService service;
    auto clientLog = std::make_shared<ClientLogCapture>();
    HelperRemote remote(clientSettings(service.socketPath(), clientLog));
    // This call sets up the connection that the restart then breaks. The remote is fetched anew
    // for the second call, which gives the client the chance to replace it.
    EXPECT_EQ(call([&](auto reply) { remote.remote()->executeCommand("echo", {"one"}, reply); }).text,
              "one\n");
    service.stop();
    service.start();
    // The helper's end of the old connection is gone; give the client a moment to see it.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(call([&](auto reply) { remote.remote()->executeCommand("echo", {"two"}, reply); }).text,
              "two\n");
}

} // namespace
} // namespace vestril::helper
