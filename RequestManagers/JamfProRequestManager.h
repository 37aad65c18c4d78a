#pragma once

#include "RequestManagers/DeviceManagementRequestManagers.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vestril::api {

// The Jamf APIs with a bearer token: the basic credential is traded for a token once, and
// requests sent before the token is there wait in a queue (at most 50) and are replayed with it.
//
// Every queued request completes: replayed once the token is in place, or failed with
// `DroppedFromTokenQueue` when a newer request pushes it out of a full queue, or with the token
// request's error when that fails; a request sent after that failure fails at once with the same
// error. Completions of requests refused before sending are called on the thread that refuses.
class JamfProRequestManager : public JamfRequestManager {
public:
    static constexpr std::size_t maximumQueuedRequests = 50;

    struct TokenResult {
        std::string token;
        std::string expires;
        friend bool operator==(const TokenResult&, const TokenResult&) = default;

        // A JSON object with the texts "token" and "expires"; other members are ignored.
        static Result<TokenResult, RequestError> decode(std::string_view data);
    };

    struct QueuedRequest {
        Request request;
        RequestCompletion handler;
    };

    // A manager that holds every request until someone calls requestToken().
    JamfProRequestManager(Url baseURL, std::string basicAuth);

    // The manager the application uses: the completion is stored as the credentials completion and
    // the token is asked for at once, at `apiPath` followed by "auth/token".
    static std::shared_ptr<JamfProRequestManager> make(Url baseURL, std::string basicAuth,
                                                       std::string apiPath, CredentialsCompletion completion);

    std::optional<TokenResult> bearerToken() const;
    // A token with a text swaps every basic credential header for the bearer header (appended
    // last) and replays the queue; an empty token text changes no header, and the queue is then
    // replayed with the headers as they are.
    void setBearerToken(std::optional<TokenResult> token);

    std::size_t queuedRequestCount() const;

    // A POST of apiPath + "auth/token" with the manager's headers, sent at once (never queued);
    // the answer goes to handleTokenResult().
    void requestToken(std::string_view apiPath);
    void handleTokenResult(const RequestResult& result);
    // Sends every queued request, oldest first, each with the manager's headers of this moment.
    void sendUnauthenticatedRequests();
    // A POST of "auth/invalidateToken"; only a failure shows, as a line on standard output.
    void invalidateToken();

    void send(Request request, RequestCompletion completion) override;

private:
    void failQueue(const RequestError& error);

    std::deque<QueuedRequest> m_queue;
    std::optional<TokenResult> m_bearerToken;
    std::optional<RequestError> m_tokenFailure;
};

} // namespace vestril::api
