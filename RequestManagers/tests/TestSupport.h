#pragma once

#include "Foundation/Url.h"
#include "RequestManagers/RequestManager.h"

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vestril::api::test {

inline Url address(const std::string& text) {
    std::optional<Url> url = Url::parse(text);
    if (!url) {
        throw std::invalid_argument("not an address: " + text);
    }
    return *url;
}

// A completion that a test can wait for, and that notices a second call.
class AwaitedResult {
public:
    RequestCompletion completion() {
        return [this](RequestResult result) {
            bool first = false;
            {
                const std::lock_guard lock(m_mutex);
                first = ++m_calls == 1;
            }
            // Last: once the value is set the waiter may go on and release this object.
            if (first) {
                m_promise.set_value(std::move(result));
            }
        };
    }

    // The result, or nothing when none came in time.
    std::optional<RequestResult> wait(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        if (!m_cached) {
            if (m_future.wait_for(timeout) != std::future_status::ready) {
                return std::nullopt;
            }
            m_cached = m_future.get();
        }
        return m_cached;
    }

    // The result as describe() gives it, or "no result" when none came in time.
    std::string described(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    int calls() const {
        const std::lock_guard lock(m_mutex);
        return m_calls;
    }

private:
    mutable std::mutex m_mutex;
    int m_calls = 0;
    std::promise<RequestResult> m_promise;
    std::future<RequestResult> m_future = m_promise.get_future();
    std::optional<RequestResult> m_cached;
};

// Sends and waits for the result.
inline RequestResult sendAndWait(RequestManager& manager, Request request) {
    AwaitedResult awaited;
    manager.send(std::move(request), awaited.completion());
    std::optional<RequestResult> result = awaited.wait();
    if (!result) {
        throw std::runtime_error("no answer in time");
    }
    return *result;
}

// Passes every request on to another session after noting it (and shortening its time-out when
// asked).
class RecordingSession : public URLSessionProtocol {
public:
    explicit RecordingSession(std::shared_ptr<URLSessionProtocol> session,
                              std::optional<std::chrono::seconds> timeout = std::nullopt)
        : m_session(std::move(session)), m_timeout(timeout) {}

    std::unique_ptr<DataTask> dataTask(URLRequest request, DataTaskCompletion completion) override {
        if (m_timeout) {
            request.timeout = *m_timeout;
        }
        {
            const std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
        }
        return m_session->dataTask(std::move(request), std::move(completion));
    }

    std::vector<URLRequest> requests() const {
        const std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    std::shared_ptr<URLSessionProtocol> m_session;
    std::optional<std::chrono::seconds> m_timeout;
    mutable std::mutex m_mutex;
    std::vector<URLRequest> m_requests;
};

// Answers every task as soon as it is started, on the caller's thread, with the same answer.
class FakeSession : public URLSessionProtocol {
public:
    FakeSession(std::optional<Data> data, std::optional<HTTPResponse> response,
                std::optional<TransportError> error)
        : m_data(std::move(data)), m_response(response), m_error(std::move(error)) {}

    std::unique_ptr<DataTask> dataTask(URLRequest request, DataTaskCompletion completion) override {
        m_requests.push_back(std::move(request));
        return std::make_unique<Task>(*this, std::move(completion));
    }

    const std::vector<URLRequest>& requests() const { return m_requests; }

private:
    class Task : public DataTask {
    public:
        Task(const FakeSession& session, DataTaskCompletion completion)
            : m_session(session), m_completion(std::move(completion)) {}
        void resume() override {
            if (m_completion) {
                std::exchange(m_completion, nullptr)(m_session.m_data, m_session.m_response,
                                                     m_session.m_error);
            }
        }

    private:
        const FakeSession& m_session;
        DataTaskCompletion m_completion;
    };

    std::optional<Data> m_data;
    std::optional<HTTPResponse> m_response;
    std::optional<TransportError> m_error;
    std::vector<URLRequest> m_requests;
};

inline std::string describe(const RequestResult& result) {
    return result ? "bytes: " + *result : "error: " + result.error().description();
}

inline std::string AwaitedResult::described(std::chrono::milliseconds timeout) {
    const std::optional<RequestResult> result = wait(timeout);
    return result ? describe(*result) : "no result";
}

} // namespace vestril::api::test
