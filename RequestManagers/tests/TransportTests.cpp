/*
 * Sends requests through the request managers to servers on the loopback interface and checks both
 * ends: what the server recorded and what the caller's completion received. A server's handler
 * picks the reply from the recorded request, and sendAndWait() blocks until the result is there,
 * so the records are read after the exchange. Tests on releasing or invalidating a session use an
 * AwaitedResult instead, to act while a transfer still runs. Two tests need a fresh process,
 * because they look at the end of the program.
 */
#include "LoopbackServer.h"
#include "RequestManagers/CurlLibrary.h"
#include "RequestManagers/CurlSession.h"
#include "RequestManagers/DeviceManagementRequestManagers.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace vestril::api::test {
namespace {

using namespace std::chrono_literals;

// The remaining fields of the reply keep their defaults; a test that needs headers, filler or a
// stall sets them on the returned value.
Reply answering(int status, std::string body = {}) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

TEST(Transport, SendsTheHeadersInListOrderTheRequestsOwnLast) {
    LoopbackServer server([](const RecordedRequest&) { return answering(200, "{\"ok\":true}"); });
    JamfRequestManager manager(address(server.url("/JSSResource")), "Y3JlZA==");
    Request request = *manager.request("computers/id/7");
    request.headers.push_back(RequestHeader::generic("X-Trace", "abc"));
    request.method = HTTPMethod::put;
    request.body = "<computer/>";

    EXPECT_EQ(describe(sendAndWait(manager, request)), "bytes: {\"ok\":true}");
    const RecordedRequest received = server.requests().at(0);
    EXPECT_EQ(received.method, "PUT");
    EXPECT_EQ(received.target, "/JSSResource/computers/id/7");
    // The list is compared whole, so an extra, missing or reordered field fails. The manager's
    // three fields come first and the one pushed onto the request follows them.
    EXPECT_EQ(received.fieldNames(),
              (std::vector<std::string>{"Authorization", "Content-Type", "Accept", "X-Trace"}));
    EXPECT_EQ(received.header("Authorization"), "Basic Y3JlZA==");
    EXPECT_EQ(received.header("Content-Type"), "application/xml");
    EXPECT_EQ(received.header("Accept"), "application/json");
    EXPECT_EQ(received.body, "<computer/>");
}

TEST(Transport, ADirectRequestCarriesOnlyItsJsonFieldsAndTheParametersAsQuery) {
    LoopbackServer server([](const RecordedRequest&) { return answering(200, "[]"); });
    DirectRequestManager manager;
    Request request = *manager.request(server.url("/devices?stale=1"));
    // The parameters replace the query already in the address instead of joining it: "stale=1" is
    // gone from the target below. The space becomes %20 and the ampersand %26, since a bare
    // ampersand would start a second parameter.
    request.parameters.insertOrAssign("serial", "C02 X&Y");
    request.headers.push_back(RequestHeader::accept(Format::json));

    EXPECT_EQ(describe(sendAndWait(manager, request)), "bytes: []");
    const RecordedRequest received = server.requests().at(0);
    EXPECT_EQ(received.method, "GET");
    EXPECT_EQ(received.target, "/devices?serial=C02%20X%26Y");
    EXPECT_EQ(received.fieldNames(), (std::vector<std::string>{"Content-Type", "Accept"}));
    EXPECT_EQ(received.header("Content-Type"), "application/json");
    // The manager's own Accept and the one added to the request are both kept, seen here as one
    // field with two values.
    EXPECT_EQ(received.header("Accept"), "application/json, application/json");
}

TEST(Transport, TurnsEachStatusIntoTheCallersResult) {
    // A 204 counts as success with empty data, not as a missing answer. For a failing status the
    // body is left out of the error: the JSON sent with the 401 does not appear in the expected
    // text.
    const std::vector<std::pair<Reply, std::string>> rows{
        {answering(204), "bytes: "},
        {answering(201, "made"), "bytes: made"},
        {answering(304), "error: Status code 304: Unreferenced network error"},
        {answering(401, "{\"error\":\"expired\"}"), "error: Status code 401: Unauthorized"},
        {answering(503), "error: Status code 503: Service unavailable"},
    };
    for (const auto& [reply, expected] : rows) {
        // The handler refers to the row's reply, which outlives the server made for this one pass.
        LoopbackServer server([&reply](const RecordedRequest&) { return reply; });
        DirectRequestManager manager;
        EXPECT_EQ(describe(sendAndWait(manager, *manager.request(server.url("/status")))), expected);
    }
}

TEST(Transport, ATransportErrorGivesNoHTTPAnswer) {
    std::string closedPort;
    {
        // The server lives just long enough to give an address. Leaving the block destroys it, so
        // the request below goes to a port where nothing listens any more.
        LoopbackServer server([](const RecordedRequest&) { return answering(200); });
        closedPort = server.url("/gone");
    }
    DirectRequestManager manager;
    EXPECT_EQ(describe(sendAndWait(manager, *manager.request(closedPort))),
              "error: Response not HTTP Response");
}

// In a process of its own, where nothing started libcurl yet: a request sent once the program's
// end has begun fails at once instead of starting libcurl beside the clean-up at exit.
TEST(Transport, ARequestAfterTheEndOfLoadingFailsWithoutStartingLibcurl) {
    // In this style the child runs the test program anew up to this test instead of continuing a
    // fork of the current process, which may have loaded libcurl in earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child, which must exit with 0 and print the given pattern on standard
    // error. RTLD_NOLOAD makes dlopen() return a handle only for a library already mapped, so the
    // probe does not load libcurl itself. The exit code is 0 only when libcurl is neither reported
    // as loaded nor mapped.
    EXPECT_EXIT(
        {
            endCurlLibraryLoading();
            DirectRequestManager manager;
            const std::string result =
                describe(sendAndWait(manager, *manager.request("http://127.0.0.1:9/")));
            const bool mapped = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD) != nullptr;
            std::fprintf(stderr, "%s; %s; mapped: %d\n", result.c_str(), curlLibrary().failure.c_str(),
                         mapped ? 1 : 0);
            std::exit(curlLibrary().loaded || mapped ? 1 : 0);
        },
        testing::ExitedWithCode(0), "libcurl is not loaded: the program is ending; mapped: 0");
}

TEST(Transport, ThePostProcessingPluginsReadAtSendSeeTheResult) {
    LoopbackServer server([](const RecordedRequest&) { return answering(404); });
    DirectRequestManager manager;
    manager.setPostProcessingPlugins({{[](RequestResult result) -> RequestResult {
        return result ? result : RequestResult(result.error().description());
    }}});
    AwaitedResult awaited;
    manager.send(*manager.request(server.url("/x")), awaited.completion());
    // Emptying the list after send() must not touch the request under way. Were the plugins looked
    // up at completion, the 404 could arrive as "error: ..." rather than as the bytes the plugin
    // makes of it.
    manager.setPostProcessingPlugins({});
    EXPECT_EQ(awaited.described(), "bytes: Status code 404: Resource not found");
}

TEST(Transport, ARedirectToAnotherHostLosesTheAuthorizationAndTheConfiguredFields) {
    LoopbackServer other([](const RecordedRequest&) { return answering(200, "other"); }, "127.0.0.2");
    LoopbackServer first([&other](const RecordedRequest& request) {
        if (request.target == "/landed") {
            return answering(200, "same");
        }
        Reply reply = answering(302);
        // The path "/same" gets a relative location and stays on this host, while "/elsewhere"
        // gets the full address of the other server.
        reply.headers = {
            {"Location", request.target == "/same" ? std::string("/landed") : other.url("/landed")}};
        return reply;
    });
    JamfRequestManager manager(address(first.url("")), "Y3JlZA==");
    // A field of the request item's "Headers", named as the administrator chose.
    const auto withKey = [&manager](const std::string& endpoint) {
        Request request = *manager.request(endpoint);
        request.headers.push_back(RequestHeader::generic("X-Api-Key", "k3y"));
        return request;
    };

    EXPECT_EQ(describe(sendAndWait(manager, withKey("elsewhere"))), "bytes: other");
    EXPECT_EQ(first.requests().at(0).header("X-Api-Key"), "k3y");
    ASSERT_EQ(other.requests().size(), 1u);
    EXPECT_EQ(other.requests()[0].header("Authorization"), std::nullopt);
    EXPECT_EQ(other.requests()[0].header("X-Api-Key"), std::nullopt);
    // Dropping the credentials must not empty the request: the manager's format fields still
    // travel to the new host.
    EXPECT_EQ(other.requests()[0].fieldNames(), (std::vector<std::string>{"Content-Type", "Accept"}));

    // The counterpart on one host: after the redirect to "/landed" the credential and the added
    // field are both still sent, so a rule that strips them at any redirect would fail here.
    EXPECT_EQ(describe(sendAndWait(manager, withKey("same"))), "bytes: same");
    EXPECT_EQ(first.requests().back().target, "/landed");
    EXPECT_EQ(first.requests().back().header("Authorization"), "Basic Y3JlZA==");
    EXPECT_EQ(first.requests().back().header("X-Api-Key"), "k3y");
}

TEST(Transport, ARedirectToAnotherHostLosesTheAirWatchAPIKeyButNotTheOtherFields) {
    LoopbackServer other([](const RecordedRequest&) { return answering(200, "other"); }, "127.0.0.2");
    LoopbackServer first([&other](const RecordedRequest&) {
        Reply reply = answering(307);
        reply.headers = {{"Location", other.url("/landed")}};
        return reply;
    });
    AirwatchRequestManager manager(address(first.url("")), "Y3JlZA==", "tenant-key");
    Request request = *manager.request("devices");
    request.method = HTTPMethod::post;
    request.body = "{}";

    EXPECT_EQ(describe(sendAndWait(manager, request)), "bytes: other");
    ASSERT_EQ(first.requests().size(), 1u);
    EXPECT_EQ(first.requests()[0].header("aw-tenant-code"), "tenant-key");
    ASSERT_EQ(other.requests().size(), 1u);
    const RecordedRequest landed = other.requests()[0];
    // The tenant key comes from the manager rather than from the request's own list, yet it has to
    // stay behind just as the Authorization field does.
    EXPECT_EQ(landed.header("aw-tenant-code"), std::nullopt);
    EXPECT_EQ(landed.header("Authorization"), std::nullopt);
    // A 307 keeps the method, the body and the fields that carry no credential.
    EXPECT_EQ(landed.method, "POST");
    EXPECT_EQ(landed.body, "{}");
    EXPECT_EQ(landed.header("Accept"), "application/json");
}

TEST(Transport, APostRedirectedWithA302ContinuesAsAGetWithoutBody) {
    LoopbackServer server([](const RecordedRequest& request) {
        if (request.target == "/landed") {
            // The body of the answer is the method the server saw, so the caller's bytes show how
            // the redirected request was sent.
            return answering(200, request.method);
        }
        Reply reply = answering(302);
        reply.headers = {{"Location", "/landed"}};
        return reply;
    });
    DirectRequestManager manager;
    Request request = *manager.request(server.url("/form"));
    request.method = HTTPMethod::post;
    request.body = "{\"a\":1}";

    EXPECT_EQ(describe(sendAndWait(manager, request)), "bytes: GET");
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[1].body, "");
    // With the body gone, the field that describes it has to go too.
    EXPECT_EQ(server.requests()[1].header("Content-Type"), std::nullopt);
}

TEST(Transport, FollowsAtMostTenRedirectsOverHttpOnly) {
    LoopbackServer server([](const RecordedRequest& request) {
        Reply reply = answering(302);
        if (request.target == "/file") {
            reply.headers = {{"Location", "file:///etc/passwd"}};
        } else {
            // Skips the five characters of "/hop/" and counts up, so "/hop/3" leads to "/hop/4"
            // and the chain has no end of its own.
            const int hop = std::stoi(request.target.substr(5));
            reply.headers = {{"Location", "/hop/" + std::to_string(hop + 1)}};
        }
        return reply;
    });
    DirectRequestManager manager;
    EXPECT_EQ(describe(sendAndWait(manager, *manager.request(server.url("/file")))),
              "error: Status code 302: Moved temporarily");
    EXPECT_EQ(describe(sendAndWait(manager, *manager.request(server.url("/hop/0")))),
              "error: Status code 302: Moved temporarily");
    // The file address is not followed, which leaves one request. The chain makes eleven, "/hop/0"
    // and ten redirects up to "/hop/10", whose 302 is then handed out as the result.
    EXPECT_EQ(server.requests().size(), 1u + 11u);
}

constexpr std::uint64_t mebibyte = 1024 * 1024;

// The process's peak resident memory so far ("VmHWM"), in bytes.
std::uint64_t peakMemory() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) {
            // The kernel gives the value in kB after the six characters of the label. For "VmHWM:
            // 2048 kB", stoull() skips the blanks, stops at the unit and yields 2048, which makes
            // 2097152 bytes.
            return std::stoull(line.substr(6)) * 1024;
        }
    }
    // Without such a line both readings are 0, and so is their difference.
    return 0;
}

TEST(Transport, AnAnswerLargerThan64MiBIsRefusedWhileItIsRead) {
    const struct {
        std::string path;
        std::uint64_t filler;
        bool announced;
    } rows[] = {
        // Its length says it at once.
        {"/announced", 64 * mebibyte + 1, true},
        // No length: it ends only when the connection does, and here much later than the bound.
        {"/endless", 1024 * mebibyte, false},
    };
    for (const auto& row : rows) {
        LoopbackServer server([&row](const RecordedRequest&) {
            Reply reply = answering(200);
            reply.filler = row.filler;
            reply.announced = row.announced;
            return reply;
        });
        DirectRequestManager manager;
        // The peak never falls, so its growth covers the whole transfer, including memory freed
        // before the second reading. The 96 MiB allowed below leave room for one buffer of 64 MiB
        // but not for a second full copy.
        const std::uint64_t peakBefore = peakMemory();
        const RequestResult result = sendAndWait(manager, *manager.request(server.url(row.path)));
        ASSERT_FALSE(result) << row.path;
        ASSERT_NE(result.error().as<TransportError>(), nullptr) << describe(result);
        EXPECT_EQ(result.error().description(),
                  "The answer of " + server.url(row.path) + " is larger than 64 MiB");
        // What the loopback connection buffers may have been taken beyond the bound, never more.
        EXPECT_LE(server.bodyBytesSent(), 72 * mebibyte) << row.path;
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        // The sanitizers keep freed blocks aside or shadow every one: the peak says nothing there.
        EXPECT_LT(peakMemory() - peakBefore, 96 * mebibyte) << row.path;
#endif
    }
}

TEST(Transport, AnAnswerOfExactly64MiBIsKept) {
    LoopbackServer server([](const RecordedRequest&) {
        Reply reply = answering(200, "{");
        // One byte of body and this filler make exactly 64 MiB, the largest size still accepted;
        // the row with one byte more is refused in the test above.
        reply.filler = 64 * mebibyte - 1;
        reply.announced = false;
        return reply;
    });
    DirectRequestManager manager;
    const RequestResult result = sendAndWait(manager, *manager.request(server.url("/limit")));
    ASSERT_TRUE(result) << describe(result);
    EXPECT_EQ(result->size(), 64 * mebibyte);
    EXPECT_EQ(result->front(), '{');
}

TEST(Transport, ASilentServerEndsTheTransferAfterTheIdleTimeOut) {
    LoopbackServer server([](const RecordedRequest& request) {
        Reply reply = answering(200, "late");
        (request.target == "/before" ? reply.stallBeforeAnswer : reply.stallBeforeBody) = 30s;
        return reply;
    });
    DirectRequestManager manager;
    // The wrapper replaces each request's time-out with one second, far below the server's stall
    // of 30 seconds.
    manager.setSession(std::make_shared<RecordingSession>(CurlSession::shared(), 1s));

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(describe(sendAndWait(manager, *manager.request(server.url("/before")))),
              "error: Response not HTTP Response");
    const RequestResult cutShort = sendAndWait(manager, *manager.request(server.url("/body")));
    // Both transfers together stay under a single stall, so neither can have ended by waiting for
    // the server.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    ASSERT_FALSE(cutShort);
    // Headers arrived, then silence: the transport's own error reaches the caller.
    ASSERT_NE(cutShort.error().as<TransportError>(), nullptr) << describe(cutShort);
    EXPECT_NE(cutShort.error().description().find("too slow"), std::string::npos) << describe(cutShort);
}

TEST(Transport, ASessionReleasedWithTransfersRunningCompletesEachOnce) {
    LoopbackServer server([](const RecordedRequest&) {
        Reply reply = answering(200);
        reply.stallBeforeAnswer = 30s;
        return reply;
    });
    // Declared outside the block because the completion points to it and may run while the session
    // is being released.
    AwaitedResult awaited;
    {
        auto session = std::make_shared<CurlSession>();
        DirectRequestManager manager;
        manager.setSession(session);
        manager.send(*manager.request(server.url("/slow")), awaited.completion());
        // Waits until the request has reached the server. Otherwise the block could end before the
        // transfer was running, and the release would be tested on something else.
        ASSERT_TRUE(server.waitForRequests(1));
    }
    EXPECT_EQ(awaited.described(), "error: Response not HTTP Response");
    EXPECT_EQ(awaited.calls(), 1);
}

TEST(Transport, AnInvalidatedSessionCancelsWhatRunsAndWhatComesLater) {
    LoopbackServer server([](const RecordedRequest&) {
        Reply reply = answering(200);
        reply.stallBeforeAnswer = 30s;
        return reply;
    });
    auto session = std::make_shared<CurlSession>();
    DirectRequestManager manager;
    manager.setSession(session);
    AwaitedResult running;
    manager.send(*manager.request(server.url("/slow")), running.completion());
    ASSERT_TRUE(server.waitForRequests(1));

    session->invalidateAndCancel();
    // Completed before the invalidation returned.
    EXPECT_EQ(running.described(0ms), "error: Response not HTTP Response");
    AwaitedResult later;
    // Sent on a session already invalidated, this has to complete before send() returns, as the
    // zero wait shows. The count of one request at the end proves that it did not reach the
    // server.
    manager.send(*manager.request(server.url("/later")), later.completion());
    EXPECT_EQ(later.described(0ms), "error: Response not HTTP Response");
    // A second invalidation finds nothing left to cancel and must not complete either request
    // again.
    session->invalidateAndCancel();
    EXPECT_EQ(running.calls(), 1);
    EXPECT_EQ(later.calls(), 1);
    EXPECT_EQ(server.requests().size(), 1u);
}

// At exit the shared session waits for the completion that is running, then cancels the request
// still waiting, before the process ends.
TEST(Transport, TheSharedSessionEndsItsWorkBeforeTheProcessExits) {
    // Starts the separate program with its standard output on a pipe. The loop below reads until
    // fread() returns 0, which comes once the writing end is closed.
    std::FILE* program = ::popen(VESTRIL_SESSION_AT_EXIT, "r");
    ASSERT_NE(program, nullptr);
    std::string output;
    char buffer[256];
    while (const std::size_t count = std::fread(buffer, 1, sizeof buffer, program)) {
        output.append(buffer, count);
    }
    const int status = ::pclose(program);
    // A child killed by a signal fails as well as one with a non-zero code, such as the 2 it
    // returns when it cannot set up its ports.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    // The order is part of the check. The slow completion sleeps for 300 ms after main was allowed
    // to return, yet its line comes first, so the exit waited for it before cancelling the other
    // request.
    EXPECT_EQ(output, "slow completion: ended\nwaiting request: The request was cancelled\n");
}

} // namespace
} // namespace vestril::api::test
