#pragma once

#include "RequestManagers/URLSession.h"

#include <memory>
#include <thread>

namespace vestril::api {

// The HTTP client over libcurl: one multi handle driven by one thread of its own, on which every
// completion is called. Redirects are followed (at most 10, over http and https only, the
// "Authorization" field kept from other hosts), certificates are always verified, and no
// cookies are kept. A request's time-out bounds both the wait for a connection and every
// silence of the server.
//
// Releasing the session ends its transfers: each still-running task completes with a transport
// error, on the session's thread.
class CurlSession final : public URLSessionProtocol {
public:
    CurlSession();
    CurlSession(const CurlSession&) = delete;
    CurlSession& operator=(const CurlSession&) = delete;
    ~CurlSession() override;

    // The process's shared client, created on first use.
    static std::shared_ptr<CurlSession> shared();

    std::unique_ptr<DataTask> dataTask(URLRequest request, DataTaskCompletion completion) override;

    struct Engine;

private:
    std::shared_ptr<Engine> m_engine;
    std::thread m_thread;
};

} // namespace vestril::api
