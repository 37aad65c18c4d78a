#pragma once

#include "RequestManagers/URLSession.h"

#include <memory>
#include <mutex>
#include <thread>

namespace vestril::api {

// The HTTP client over libcurl: one multi handle driven by one thread of its own, on which every
// completion is called. Redirects are followed (at most 10, over http and https only, the
// "Authorization" field kept from other hosts), certificates are always verified, and no
// cookies are kept. A request's time-out bounds both the wait for a connection and every
// silence of the server.
//
// Invalidating or releasing the session ends its transfers: each still-running task completes
// with a transport error, on the session's thread; a task resumed afterwards completes with it at
// once.
class CurlSession final : public URLSessionProtocol {
public:
    CurlSession();
    CurlSession(const CurlSession&) = delete;
    CurlSession& operator=(const CurlSession&) = delete;
    ~CurlSession() override;

    // The process's shared client, created on first use. At exit it is invalidated whoever still
    // holds it, before libcurl's own libraries clean up.
    static std::shared_ptr<CurlSession> shared();

    // Ends the transfers and then the session's thread, waiting for it unless called on it (from a
    // completion). No libcurl call is made for this session afterwards. Safe to call again.
    void invalidateAndCancel();

    std::unique_ptr<DataTask> dataTask(URLRequest request, DataTaskCompletion completion) override;

    struct Engine;

private:
    std::shared_ptr<Engine> m_engine;
    std::mutex m_threadMutex;
    std::thread m_thread;
    std::thread::id m_threadId;
};

} // namespace vestril::api
