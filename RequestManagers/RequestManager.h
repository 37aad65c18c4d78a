#pragma once

#include "Foundation/OrderedDictionary.h"
#include "Foundation/Result.h"
#include "Foundation/Url.h"
#include "RequestManagers/PluginCollection.h"
#include "RequestManagers/Request.h"
#include "RequestManagers/URLSession.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace vestril::config {
struct APIRequestItem;
}

namespace vestril::api {

class RequestVariables;

// What every request to one API shares, and the sending of its requests. Held by shared
// pointer: the managers are shared by their owner and by their pending token request.
//
// The fields sit under one lock, so any thread may read, write and send; requests are sent
// outside it.
class RequestManager : public std::enable_shared_from_this<RequestManager> {
public:
    using CredentialsCompletion = std::function<void(Result<bool, RequestError>)>;

    explicit RequestManager(std::optional<Url> baseURL);
    RequestManager(const RequestManager&) = delete;
    RequestManager& operator=(const RequestManager&) = delete;
    virtual ~RequestManager() = default;

    std::shared_ptr<URLSessionProtocol> session() const;
    void setSession(std::shared_ptr<URLSessionProtocol> session);

    const std::optional<Url>& baseURL() const { return m_baseURL; }

    HTTPMethod defaultMethod() const;
    void setDefaultMethod(HTTPMethod method);

    std::vector<RequestHeader> headers() const;
    void setHeaders(std::vector<RequestHeader> headers);
    void modifyHeaders(const std::function<void(std::vector<RequestHeader>&)>& change);

    OrderedDictionary<std::string> parameters() const;
    void setParameters(OrderedDictionary<std::string> parameters);

    std::optional<Data> body() const;
    void setBody(std::optional<Data> body);

    // Writing a format appends its "Accept" (answers) or "Content-Type" (bodies) header at the end
    // of the headers; nothing is ever removed, and writing none adds nothing.
    std::optional<Format> decodingFormat() const;
    void setDecodingFormat(std::optional<Format> format);
    std::optional<Format> encodingFormat() const;
    void setEncodingFormat(std::optional<Format> format);

    PluginCollection<Request> preProcessingPlugins() const;
    void setPreProcessingPlugins(PluginCollection<Request> plugins);
    PluginCollection<RequestResult> postProcessingPlugins() const;
    void setPostProcessingPlugins(PluginCollection<RequestResult> plugins);

    CredentialsCompletion credentialsRequestCompletion() const;
    void setCredentialsRequestCompletion(CredentialsCompletion completion);

    // The request for an endpoint, with the manager's method, headers, parameters and body of this
    // moment, passed through the pre-processing plugins. With a base address the endpoint is
    // appended to its path (encoded as path, so a "?" stays in the path); without one the endpoint
    // must be a whole address, or nothing is built: the line "Invalid URL in endpoint " + endpoint
    // goes to standard output and the failure is `InvalidURL` naming the endpoint.
    Result<Request, RequestError> request(std::string_view endpoint) const;

    // The request of a configured API request item: its endpoint, method, headers, parameters and
    // body, placeholders filled from the variables. Defined with the item's reading.
    Result<Request, RequestError> request(const config::APIRequestItem& item,
                                          const RequestVariables& variables) const;

    // Sends the request; the completion is called exactly once, on the HTTP client's thread, with
    // the answer's bytes or the error.
    virtual void send(Request request, RequestCompletion completion);

protected:
    // The base class's sending, whatever a subclass does with send().
    void sendNow(const Request& request, RequestCompletion completion);

    // A request for an address path already percent-encoded (appended to the base address).
    Request requestForEncodedPath(std::string_view encodedPath) const;
    // A request for a whole address.
    Request requestForAddress(Url address) const;

    // The headers themselves, for a subclass that holds m_mutex.
    std::vector<RequestHeader>& lockedHeaders() { return m_headers; }

    mutable std::mutex m_mutex;

private:
    // The session, made on first use; m_mutex held.
    std::shared_ptr<URLSessionProtocol> lockedSession() const;

    const std::optional<Url> m_baseURL;
    // Null until the first request or look asks for it; set under m_mutex.
    mutable std::shared_ptr<URLSessionProtocol> m_session;
    HTTPMethod m_defaultMethod = HTTPMethod::get;
    std::vector<RequestHeader> m_headers;
    OrderedDictionary<std::string> m_parameters;
    std::optional<Data> m_body;
    std::optional<Format> m_decodingFormat;
    std::optional<Format> m_encodingFormat;
    PluginCollection<Request> m_preProcessingPlugins;
    PluginCollection<RequestResult> m_postProcessingPlugins;
    CredentialsCompletion m_credentialsRequestCompletion;
};

} // namespace vestril::api
