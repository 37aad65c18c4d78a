/*
 * Drives JamfProRequestManager through the life of its token: requests held back before it, the
 * exchange of the Basic credential for a bearer, a failed exchange, and the token's invalidation.
 * The fixture joins two views of the traffic: a recording session over the curl client gives the
 * order in which requests left, and a loopback server keeps what arrived. A test usually queues a
 * request, calls obtainToken, which sets the credentials completion before asking and then blocks
 * on it, and checks the outcomes and the records. The invalidation test needs no server and uses a
 * fake session.
 */
#include "LoopbackServer.h"
#include "RequestManagers/CurlSession.h"
#include "RequestManagers/JamfProRequestManager.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vestril::api::test {
namespace {

using namespace std::chrono_literals;

// A Jamf Pro server: the token route answers what the test sets; every other route echoes its
// target.
class JamfProServer {
public:
    JamfProServer()
        : m_server([this](const RecordedRequest& request) {
              Reply reply;
              // Matches by ending, so the route is found under "/api/v1" as well as directly under
              // "/JSSResource".
              if (request.target.ends_with("/auth/token")) {
                  reply.status = m_tokenStatus;
                  reply.body = m_tokenAnswer;
              } else {
                  reply.body = request.target;
              }
              return reply;
          }) {}

    void answerToken(int status, std::string body) {
        m_tokenStatus = status;
        m_tokenAnswer = std::move(body);
    }

    LoopbackServer& server() { return m_server; }

    // Copies, in the order the server recorded them; connections have a thread each, so that need
    // not be the order of sending.
    std::vector<RecordedRequest> requestsTo(std::string_view prefix) const {
        std::vector<RecordedRequest> matching;
        for (const RecordedRequest& request : m_server.requests()) {
            if (request.target.starts_with(prefix)) {
                matching.push_back(request);
            }
        }
        return matching;
    }

private:
    // Both stand before m_server because its handler reads them: they exist before its threads
    // start and go only after its destructor has joined them.
    int m_tokenStatus = 200;
    std::string m_tokenAnswer = R"({"token":"T0K3N","expires":"2030-01-01T00:00:00Z"})";
    LoopbackServer m_server;
};

// The outcome of the credentials completion.
struct CredentialsOutcome {
    // Has to stand before the future, whose initializer uses it.
    std::promise<Result<bool, RequestError>> promise;
    std::future<Result<bool, RequestError>> future = promise.get_future();

    RequestManager::CredentialsCompletion completion() {
        // Holds a pointer to this object, which must therefore stay in place until the call. A
        // second call would throw, as a promise takes one value.
        return [this](Result<bool, RequestError> result) { promise.set_value(std::move(result)); };
    }
    // Works once, since get() empties the future; the limit turns a completion that never comes
    // into a failed test instead of a hang.
    Result<bool, RequestError> wait() {
        if (future.wait_for(10s) != std::future_status::ready) {
            throw std::runtime_error("no token outcome in time");
        }
        return future.get();
    }
};

class JamfProRequestManagerTest : public testing::Test {
protected:
    // A manager that has not asked for its token, so what is sent through it waits in its queue.
    std::shared_ptr<JamfProRequestManager> waitingManager() {
        auto manager =
            std::make_shared<JamfProRequestManager>(address(jamf.server().url("/JSSResource")), "Y3JlZA==");
        manager->setSession(session);
        return manager;
    }

    // Asks for the token and waits for the credentials completion's outcome.
    static Result<bool, RequestError> obtainToken(JamfProRequestManager& manager, std::string_view apiPath) {
        // The completion points at this local, so the wait must end before the function returns.
        CredentialsOutcome outcome;
        manager.setCredentialsRequestCompletion(outcome.completion());
        manager.requestToken(apiPath);
        return outcome.wait();
    }

    JamfProServer jamf;
    std::shared_ptr<RecordingSession> session = std::make_shared<RecordingSession>(CurlSession::shared());
};

TEST_F(JamfProRequestManagerTest, ReplaysFiftyQueuedRequestsInOrderWithTheBearerAndDropsTheOldest) {
    auto manager = waitingManager();
    std::vector<std::unique_ptr<AwaitedResult>> results;
    // Fifty-one sends, 0 to 50, against a queue of fifty. Each result sits behind a pointer so
    // that its address holds while the vector grows.
    for (int i = 0; i <= 50; ++i) {
        results.push_back(std::make_unique<AwaitedResult>());
        manager->send(*manager->request("computers/" + std::to_string(i)), results.back()->completion());
    }
    // The first one was pushed out by the fifty-first, before any token.
    EXPECT_EQ(results[0]->described(0ms), "error: request dropped: token queue full");
    EXPECT_EQ(manager->queuedRequestCount(), 50u);
    EXPECT_TRUE(session->requests().empty());

    EXPECT_EQ(obtainToken(*manager, "../api/v1/"), true);

    for (int i = 1; i <= 50; ++i) {
        EXPECT_EQ(results[i]->described(), "bytes: /JSSResource/computers/" + std::to_string(i));
        EXPECT_EQ(results[i]->calls(), 1);
    }
    // Still one call: the arriving token did not complete the dropped request again.
    EXPECT_EQ(results[0]->calls(), 1);

    // The token request went first and was never queued; then the fifty, in the order they were sent.
    const std::vector<URLRequest> sent = session->requests();
    ASSERT_EQ(sent.size(), 51u);
    EXPECT_EQ(sent[0].url, jamf.server().url("/JSSResource/../api/v1/auth/token"));
    EXPECT_EQ(sent[0].method, "POST");
    // Order is checked on the session's record, because the server's threads may record the
    // requests in another one.
    for (int i = 1; i <= 50; ++i) {
        EXPECT_EQ(sent[i].url, jamf.server().url("/JSSResource/computers/" + std::to_string(i)));
    }
    // The dot-dot segment resolves on the way out.
    ASSERT_EQ(jamf.requestsTo("/api/v1/auth/token").size(), 1u);
    EXPECT_EQ(jamf.requestsTo("/api/v1/auth/token")[0].header("Authorization"), "Basic Y3JlZA==");
    const auto replayed = jamf.requestsTo("/JSSResource/computers/");
    EXPECT_EQ(replayed.size(), 50u);
    for (const RecordedRequest& request : replayed) {
        EXPECT_EQ(request.header("Authorization"), "Bearer T0K3N");
        EXPECT_NE(request.target, "/JSSResource/computers/0");
    }
}

// request() copies the manager's headers as they are at that moment, so what a request carries
// depends on when it was built; a queued one gets the manager's headers anew on replay.
TEST_F(JamfProRequestManagerTest, TheSwapLeavesNoBasicCredentialButARequestBuiltBeforeKeepsItsOwn) {
    auto manager = waitingManager();
    const Request builtBefore = *manager->request("built-before");
    Request queued = *manager->request("queued");
    queued.headers.push_back(RequestHeader::generic("X-Own", "1"));
    AwaitedResult queuedResult;
    manager->send(queued, queuedResult.completion());

    EXPECT_EQ(obtainToken(*manager, ""), true);
    EXPECT_EQ(manager->bearerToken(), (JamfProRequestManager::TokenResult{"T0K3N", "2030-01-01T00:00:00Z"}));
    // The whole list is compared in order, so a Basic header left beside the bearer would fail
    // here too.
    EXPECT_EQ(manager->headers(),
              (std::vector<RequestHeader>{
                  RequestHeader::contentType(Format::xml), RequestHeader::accept(Format::json),
                  RequestHeader::authorization(Authorization::bearerToken("T0K3N"))}));
    // The token's outcome does not tell that the replay has been answered; once it has, the server
    // has recorded it and the at(0) below finds it.
    ASSERT_TRUE(queuedResult.wait());

    Request after = *manager->request("after");
    after.headers.push_back(RequestHeader::generic("X-Own", "1"));
    sendAndWait(*manager, after);
    sendAndWait(*manager, builtBefore);

    const auto received = [&](std::string_view path) { return jamf.requestsTo(path).at(0); };
    EXPECT_EQ(jamf.requestsTo("/JSSResource/auth/token").size(), 1u);
    // Replayed with the manager's headers: its own extra field is gone.
    EXPECT_EQ(received("/JSSResource/queued").header("X-Own"), std::nullopt);
    EXPECT_EQ(received("/JSSResource/queued").header("Authorization"), "Bearer T0K3N");
    EXPECT_EQ(received("/JSSResource/after").header("X-Own"), "1");
    EXPECT_EQ(received("/JSSResource/after").header("Authorization"), "Bearer T0K3N");
    EXPECT_EQ(received("/JSSResource/built-before").header("Authorization"), "Basic Y3JlZA==");
}

TEST_F(JamfProRequestManagerTest, AFailedTokenRequestFailsTheQueueAndEveryLaterRequest) {
    // An absent and a null "expires" count as missing; a number as token and a body that is not
    // JSON count as badly formed; the 401 is reported by its status, though its body is JSON.
    const std::vector<std::tuple<int, std::string, std::string>> rows{
        {200, R"({"token":"T0K3N"})", "The data couldn't be read because it is missing."},
        {200, R"({"token":"T0K3N","expires":null})", "The data couldn't be read because it is missing."},
        {200, R"({"token":7,"expires":"x"})",
         "The data couldn't be read because it isn't in the correct format."},
        {200, "<token>T0K3N</token>", "The data couldn't be read because it isn't in the correct format."},
        {401, R"({"httpStatus":401})", "Status code 401: Unauthorized"},
    };
    for (const auto& [status, answer, error] : rows) {
        jamf.answerToken(status, answer);
        // A new manager for each row, because a failed token stays with the manager and fails what
        // is sent later.
        auto manager = waitingManager();
        AwaitedResult queued;
        manager->send(*manager->request("queued"), queued.completion());

        const auto token = obtainToken(*manager, "");
        ASSERT_FALSE(token) << answer;
        EXPECT_EQ(token.error().description(), error);
        EXPECT_EQ(queued.described(), "error: " + error);
        EXPECT_EQ(manager->bearerToken(), std::nullopt);

        AwaitedResult later;
        manager->send(*manager->request("later"), later.completion());
        // Zero wait: the stored failure must already have been delivered when send() returns.
        EXPECT_EQ(later.described(0ms), "error: " + error);
    }
    EXPECT_TRUE(jamf.requestsTo("/JSSResource/queued").empty());
    EXPECT_TRUE(jamf.requestsTo("/JSSResource/later").empty());
}

TEST_F(JamfProRequestManagerTest, TheApplicationsManagerAsksForItsTokenAtOnce) {
    // Handed over at creation, since make() itself asks for the token; declared first so that it
    // outlives the pointer to the manager.
    CredentialsOutcome outcome;
    auto manager = JamfProRequestManager::make(address(jamf.server().url("/JSSResource/")),
                                               "Y3JlZA==", "../api/v1/", outcome.completion());
    EXPECT_EQ(outcome.wait(), true);
    EXPECT_EQ(jamf.requestsTo("/api/v1/auth/token").size(), 1u);
    EXPECT_EQ(describe(sendAndWait(*manager, *manager->request("computers"))),
              "bytes: /JSSResource/computers");
}

TEST_F(JamfProRequestManagerTest, AnEmptyTokenKeepsTheBasicCredentialAndStillReplaysTheQueue) {
    jamf.answerToken(200, R"({"token":"","expires":""})");
    auto manager = waitingManager();
    AwaitedResult queued;
    manager->send(*manager->request("queued"), queued.completion());
    // Success here means that an answer was read, not that the credential changed: the replay
    // below still carries Basic.
    EXPECT_EQ(obtainToken(*manager, ""), true);
    EXPECT_EQ(queued.described(), "bytes: /JSSResource/queued");
    EXPECT_EQ(jamf.requestsTo("/JSSResource/queued").at(0).header("Authorization"), "Basic Y3JlZA==");
}

TEST(JamfProInvalidation, OnlyAFailureShowsAsALineOnStandardOutput) {
    const std::vector<std::pair<int, std::string>> rows{
        {403, "Invalidate token request didn't work: Status code 403: Forbidden\n"},
        {204, ""},
    };
    for (const auto& [status, line] : rows) {
        auto fake = std::make_shared<FakeSession>(std::nullopt, HTTPResponse{status}, std::nullopt);
        auto manager =
            std::make_shared<JamfProRequestManager>(address("https://h.example/JSSResource"), "Y3JlZA==");
        manager->setSession(fake);
        manager->setBearerToken(JamfProRequestManager::TokenResult{"T0K3N", "x"});
        // Capture starts after the set-up and is read right after the call, so the fake's answer
        // has to be handled within invalidateToken().
        testing::internal::CaptureStdout();
        manager->invalidateToken();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), line);
        ASSERT_EQ(fake->requests().size(), 1u);
        EXPECT_EQ(fake->requests()[0].url, "https://h.example/JSSResource/auth/invalidateToken");
        EXPECT_EQ(fake->requests()[0].method, "POST");
        EXPECT_EQ(fake->requests()[0].headerFields.back(),
                  (std::pair<std::string, std::string>{"Authorization", "Bearer T0K3N"}));
        // The manager keeps the token whether the server accepted the invalidation or refused it.
        EXPECT_EQ(manager->bearerToken(), (JamfProRequestManager::TokenResult{"T0K3N", "x"}));
    }
}

} // namespace
} // namespace vestril::api::test
