/*
 * Trades the basic credential for a bearer token and holds back other requests until it arrives.
 * Creation starts the token request; meanwhile send() queues what it is given. A decoded token
 * replaces the basic header and releases the queue, while a failure is remembered, answers the
 * queue and refuses later requests until a new attempt or token clears it. The token, the failure,
 * the queue and the headers are shared under m_mutex, and completions are called after it is
 * released.
 */
#include "RequestManagers/JamfProRequestManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iostream>
#include <utility>
#include <vector>

namespace vestril::api {

namespace {

RequestError decodingFailure(TokenDecodingError::Kind kind) {
    return RequestError(TokenDecodingError{kind});
}

// A required text member: missing (or null) and of another type are told apart.
Result<std::string, RequestError> textMember(const nlohmann::json& object, const char* key) {
    const auto member = object.find(key);
    if (member == object.end() || member->is_null()) {
        return failure(decodingFailure(TokenDecodingError::Kind::missing));
    }
    if (!member->is_string()) {
        return failure(decodingFailure(TokenDecodingError::Kind::wrongFormat));
    }
    return member->get<std::string>();
}

} // namespace

Result<JamfProRequestManager::TokenResult, RequestError>
JamfProRequestManager::TokenResult::decode(std::string_view data) {
    // With exceptions turned off, malformed text gives a discarded value, so bad JSON and JSON
    // that is not an object end in the same wrongFormat error.
    const nlohmann::json document = nlohmann::json::parse(data, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        return failure(decodingFailure(TokenDecodingError::Kind::wrongFormat));
    }
    auto token = textMember(document, "token");
    if (!token) {
        return failure(token.error());
    }
    auto expires = textMember(document, "expires");
    if (!expires) {
        return failure(expires.error());
    }
    return TokenResult{std::move(*token), std::move(*expires)};
}

JamfProRequestManager::JamfProRequestManager(Url baseURL, std::string basicAuth)
    : JamfRequestManager(std::move(baseURL), std::move(basicAuth)) {}

std::shared_ptr<JamfProRequestManager> JamfProRequestManager::make(Url baseURL, std::string basicAuth,
                                                                   std::string apiPath,
                                                                   CredentialsCompletion completion) {
    // The manager must already be owned by a shared_ptr, since requestToken calls
    // shared_from_this(). The completion is set first because requestToken can fail, and report
    // it, before it returns.
    auto manager = std::make_shared<JamfProRequestManager>(std::move(baseURL), std::move(basicAuth));
    manager->setCredentialsRequestCompletion(std::move(completion));
    manager->requestToken(apiPath);
    return manager;
}

std::optional<JamfProRequestManager::TokenResult> JamfProRequestManager::bearerToken() const {
    const std::lock_guard lock(m_mutex);
    return m_bearerToken;
}

// Passing nothing clears the token, so later requests queue again, but leaves the headers and any
// remembered failure as they are.
void JamfProRequestManager::setBearerToken(std::optional<TokenResult> token) {
    const bool present = token.has_value();
    {
        // Headers and token change under one lock, so whoever sees the new token under it also
        // finds the bearer header in place.
        const std::lock_guard lock(m_mutex);
        if (token && !token->token.empty()) {
            std::vector<RequestHeader>& headers = lockedHeaders();
            std::erase_if(headers, [](const RequestHeader& header) { return header.isBasicAuthorization(); });
            headers.push_back(RequestHeader::authorization(Authorization::bearerToken(token->token)));
        }
        m_bearerToken = std::move(token);
        if (present) {
            m_tokenFailure.reset();
        }
    }
    // Done outside the block above because the release of the queue locks m_mutex itself.
    if (present) {
        sendUnauthenticatedRequests();
    }
}

std::size_t JamfProRequestManager::queuedRequestCount() const {
    const std::lock_guard lock(m_mutex);
    return m_queue.size();
}

void JamfProRequestManager::requestToken(std::string_view apiPath) {
    {
        const std::lock_guard lock(m_mutex);
        // Forgetting the earlier failure lets requests made during this attempt queue instead of
        // being refused at once.
        m_tokenFailure.reset();
    }
    Result<Request, RequestError> request = this->request(std::string(apiPath) + "auth/token");
    if (!request) {
        handleTokenResult(failure(request.error()));
        return;
    }
    // This goes through sendNow because send(), with no token held, would queue the request to
    // wait for the very token it fetches.
    request->method = HTTPMethod::post;
    // The pending token request keeps the manager alive until its answer is handled.
    sendNow(*request, [self = std::static_pointer_cast<JamfProRequestManager>(shared_from_this())](
                          RequestResult result) { self->handleTokenResult(result); });
}

void JamfProRequestManager::handleTokenResult(const RequestResult& result) {
    if (!result) {
        failQueue(result.error());
        return;
    }
    Result<TokenResult, RequestError> token = TokenResult::decode(*result);
    if (!token) {
        failQueue(token.error());
        return;
    }
    // The queue is released before the completion hears of success.
    setBearerToken(std::move(*token));
    if (const CredentialsCompletion completion = credentialsRequestCompletion()) {
        completion(true);
    }
}

void JamfProRequestManager::failQueue(const RequestError& error) {
    std::deque<QueuedRequest> queued;
    {
        const std::lock_guard lock(m_mutex);
        // If a token is already held, a failed attempt changes neither it nor the queue; only the
        // credentials completion is told.
        if (!m_bearerToken) {
            m_tokenFailure = error;
            queued.swap(m_queue);
        }
    }
    if (const CredentialsCompletion completion = credentialsRequestCompletion()) {
        completion(failure(error));
    }
    const PluginCollection<RequestResult> plugins = postProcessingPlugins();
    for (QueuedRequest& request : queued) {
        request.handler(plugins.apply(failure(error)));
    }
}

void JamfProRequestManager::sendUnauthenticatedRequests() {
    std::deque<QueuedRequest> queued;
    std::vector<RequestHeader> headers;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_bearerToken) {
            return;
        }
        // Taking the whole queue in one swap leaves it empty, so each request is handed on once
        // even if two calls overlap.
        queued.swap(m_queue);
        headers = lockedHeaders();
    }
    for (QueuedRequest& request : queued) {
        // A queued request still carries the headers it was given before the token came, so the
        // whole list is replaced with the current one. If the token is cleared meanwhile, send()
        // decides afresh and may queue the request again.
        request.request.headers = headers;
        send(std::move(request.request), std::move(request.handler));
    }
}

void JamfProRequestManager::invalidateToken() {
    Result<Request, RequestError> request = this->request("auth/invalidateToken");
    if (!request) {
        std::cout << "Invalidate token request didn't work: " << request.error().description() << std::endl;
        return;
    }
    request->method = HTTPMethod::post;
    // The answer is used only to log a failure; the token held here is not changed by it.
    sendNow(*request, [](RequestResult result) {
        if (!result) {
            std::cout << "Invalidate token request didn't work: " << result.error().description()
                      << std::endl;
        }
    });
}

// The choice is made under the lock and carried out after it, so a completion may call back into
// this manager. At most one of the three outcomes below is set; a request that is queued without
// displacing another sets none.
void JamfProRequestManager::send(Request request, RequestCompletion completion) {
    std::optional<QueuedRequest> dropped;
    std::optional<RequestError> refusal;
    bool sendAtOnce = false;
    {
        const std::lock_guard lock(m_mutex);
        if (m_bearerToken) {
            sendAtOnce = true;
        } else if (m_tokenFailure) {
            refusal = m_tokenFailure;
        } else {
            // A full queue gives up its oldest request to make room, so its size stays at the
            // maximum and the newest is kept. The displaced handler gets DroppedFromTokenQueue
            // below.
            if (m_queue.size() >= maximumQueuedRequests) {
                dropped = std::move(m_queue.front());
                m_queue.pop_front();
            }
            m_queue.push_back(QueuedRequest{std::move(request), std::move(completion)});
        }
    }
    if (sendAtOnce) {
        sendNow(request, std::move(completion));
    } else if (refusal) {
        completion(postProcessingPlugins().apply(failure(*refusal)));
    } else if (dropped) {
        dropped->handler(postProcessingPlugins().apply(failure(RequestError(DroppedFromTokenQueue{}))));
    }
}

} // namespace vestril::api
