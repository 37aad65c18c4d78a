/*
 * Holds the defaults shared by a service's requests, builds requests from them and sends them.
 * Building joins the endpoint to the base address, copies the defaults and runs the pre-processing
 * plugins; sending converts the request, hands it to the session and passes the outcome through
 * the post-processing plugins to the completion. A mutex guards the settings, and each step works
 * on copies taken under it. Changed settings therefore affect later requests, not those already
 * built.
 */
#include "RequestManagers/RequestManager.h"

#include "RequestManagers/CurlSession.h"

#include <iostream>
#include <utility>

namespace vestril::api {

RequestManager::RequestManager(std::optional<Url> baseURL) : m_baseURL(std::move(baseURL)) {}

std::shared_ptr<URLSessionProtocol> RequestManager::session() const {
    const std::lock_guard lock(m_mutex);
    // Goes through the variant that expects the lock to be held, which sendNow shares.
    return lockedSession();
}

std::shared_ptr<URLSessionProtocol> RequestManager::lockedSession() const {
    // The shared session, and with it the HTTP client library, only once a request needs it.
    if (!m_session) {
        m_session = CurlSession::shared();
    }
    return m_session;
}

void RequestManager::setSession(std::shared_ptr<URLSessionProtocol> session) {
    const std::lock_guard lock(m_mutex);
    m_session = std::move(session);
}

HTTPMethod RequestManager::defaultMethod() const {
    const std::lock_guard lock(m_mutex);
    return m_defaultMethod;
}

void RequestManager::setDefaultMethod(HTTPMethod method) {
    const std::lock_guard lock(m_mutex);
    m_defaultMethod = method;
}

std::vector<RequestHeader> RequestManager::headers() const {
    const std::lock_guard lock(m_mutex);
    // A copy, so editing it does not change the manager. Use modifyHeaders for a change based on
    // the current list.
    return m_headers;
}

void RequestManager::setHeaders(std::vector<RequestHeader> headers) {
    const std::lock_guard lock(m_mutex);
    m_headers = std::move(headers);
}

void RequestManager::modifyHeaders(const std::function<void(std::vector<RequestHeader>&)>& change) {
    const std::lock_guard lock(m_mutex);
    // The change runs under the lock, so no other thread's update can slip in between reading and
    // writing, as it could with headers() followed by setHeaders(). Keep the callback short and do
    // not call the manager from it.
    change(m_headers);
}

OrderedDictionary<std::string> RequestManager::parameters() const {
    const std::lock_guard lock(m_mutex);
    return m_parameters;
}

void RequestManager::setParameters(OrderedDictionary<std::string> parameters) {
    const std::lock_guard lock(m_mutex);
    m_parameters = std::move(parameters);
}

std::optional<Data> RequestManager::body() const {
    const std::lock_guard lock(m_mutex);
    return m_body;
}

void RequestManager::setBody(std::optional<Data> body) {
    const std::lock_guard lock(m_mutex);
    m_body = std::move(body);
}

std::optional<Format> RequestManager::decodingFormat() const {
    const std::lock_guard lock(m_mutex);
    return m_decodingFormat;
}

void RequestManager::setDecodingFormat(std::optional<Format> format) {
    const std::lock_guard lock(m_mutex);
    m_decodingFormat = format;
    if (format) {
        // Appends to the current list, so a later setHeaders discards this entry. Passing no
        // format clears the setting but leaves earlier entries in place.
        m_headers.push_back(RequestHeader::accept(*format));
    }
}

std::optional<Format> RequestManager::encodingFormat() const {
    const std::lock_guard lock(m_mutex);
    return m_encodingFormat;
}

void RequestManager::setEncodingFormat(std::optional<Format> format) {
    const std::lock_guard lock(m_mutex);
    m_encodingFormat = format;
    if (format) {
        // As with the decoding format, the header is added to the list and the order relative to
        // setHeaders matters.
        m_headers.push_back(RequestHeader::contentType(*format));
    }
}

PluginCollection<Request> RequestManager::preProcessingPlugins() const {
    const std::lock_guard lock(m_mutex);
    return m_preProcessingPlugins;
}

void RequestManager::setPreProcessingPlugins(PluginCollection<Request> plugins) {
    const std::lock_guard lock(m_mutex);
    m_preProcessingPlugins = std::move(plugins);
}

PluginCollection<RequestResult> RequestManager::postProcessingPlugins() const {
    const std::lock_guard lock(m_mutex);
    return m_postProcessingPlugins;
}

void RequestManager::setPostProcessingPlugins(PluginCollection<RequestResult> plugins) {
    const std::lock_guard lock(m_mutex);
    m_postProcessingPlugins = std::move(plugins);
}

RequestManager::CredentialsCompletion RequestManager::credentialsRequestCompletion() const {
    const std::lock_guard lock(m_mutex);
    // Returning a copy lets the caller run the completion after the lock is released.
    return m_credentialsRequestCompletion;
}

void RequestManager::setCredentialsRequestCompletion(CredentialsCompletion completion) {
    const std::lock_guard lock(m_mutex);
    m_credentialsRequestCompletion = std::move(completion);
}

Result<Request, RequestError> RequestManager::request(std::string_view endpoint) const {
    if (m_baseURL) {
        return requestForEncodedPath(Url::percentEncode(endpoint, Url::pathAllowed()));
    }
    std::optional<Url> address = Url::parse(endpoint);
    // Parsing alone is not enough: a relative text such as "users/1" may parse, but without a
    // scheme and host there is nowhere to send it.
    if (!address || !address->hasScheme() || !address->host() || address->host()->empty()) {
        std::cout << "Invalid URL in endpoint " << endpoint << std::endl;
        return failure(RequestError(InvalidURL{std::string(endpoint)}));
    }
    return requestForAddress(std::move(*address));
}

Request RequestManager::requestForEncodedPath(std::string_view encodedPath) const {
    // Splits the base address around the end of its path, where the endpoint goes.
    const std::string& base = m_baseURL->absoluteString();
    // Needs m_baseURL to be set and encodedPath to be encoded already. With neither "?" nor "#" in
    // the base, npos is cut down to the full length.
    const std::size_t pathEnd = std::min(base.find_first_of("?#"), base.size());
    std::string address = base.substr(0, pathEnd);
    if (!encodedPath.empty()) {
        // Exactly one slash is wanted at the joint: "/api/" with "/users" and "/api" with "users"
        // both give "/api/users". An empty path leaves the base as it is, without an added slash.
        const bool baseEndsInSlash = address.ends_with('/');
        if (baseEndsInSlash && encodedPath.starts_with('/')) {
            encodedPath.remove_prefix(1);
        } else if (!baseEndsInSlash && !encodedPath.starts_with('/')) {
            address += '/';
        }
        address += encodedPath;
    }
    // The base's own query goes back behind the path, so "/api?k=1" with "users" becomes
    // "/api/users?k=1". makeURLRequest later replaces that query with the parameters.
    address += base.substr(pathEnd);
    std::optional<Url> url = Url::parse(address);
    // If the joined text does not parse, the request is made for the base address itself.
    return requestForAddress(url ? std::move(*url) : *m_baseURL);
}

Request RequestManager::requestForAddress(Url address) const {
    Request request(std::move(address));
    PluginCollection<Request> plugins;
    {
        // One lock for all five copies, so the request never mixes settings from before and after
        // another thread's change to one of them.
        const std::lock_guard lock(m_mutex);
        request.method = m_defaultMethod;
        request.headers = m_headers;
        request.parameters = m_parameters;
        request.body = m_body;
        plugins = m_preProcessingPlugins;
    }
    // The plugins run after the lock is released, so they may call the manager's accessors. They
    // see the defaults only, before a configured item adds its own values.
    return plugins.apply(std::move(request));
}

void RequestManager::send(Request request, RequestCompletion completion) {
    sendNow(request, std::move(completion));
}

void RequestManager::sendNow(const Request& request, RequestCompletion completion) {
    std::shared_ptr<URLSessionProtocol> session;
    PluginCollection<RequestResult> plugins;
    {
        // Session and plugins are fixed at this point; replacing either later does not affect this
        // send.
        const std::lock_guard lock(m_mutex);
        session = lockedSession();
        plugins = m_postProcessingPlugins;
    }
    Result<URLRequest, RequestError> urlRequest = makeURLRequest(request);
    if (!urlRequest) {
        // For an invalid header the completion runs on the calling thread, before sendNow returns,
        // and no task is created. The plugins see this failure like any other.
        completion(plugins.apply(failure(urlRequest.error())));
        return;
    }
    // The handler owns its plugins and completion and does not capture the manager, so it does not
    // depend on the manager still existing when the answer comes.
    auto task = session->dataTask(std::move(*urlRequest),
                                  [plugins = std::move(plugins), completion = std::move(completion)](
                                      std::optional<Data> data, std::optional<HTTPResponse> response,
                                      std::optional<TransportError> error) {
                                      completion(plugins.apply(answerResult(data, response, error)));
                                  });
    task->resume();
}

} // namespace vestril::api
