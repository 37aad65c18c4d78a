#include "RequestManagers/CurlSession.h"

#include "RequestManagers/CurlLibrary.h"
#include "RequestManagers/Redirect.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vestril::api {

namespace {

constexpr long maximumRedirects = 10;
// The largest answer kept: the bytes are held whole, so a larger or endless one is cut off.
constexpr std::size_t maximumAnswerSize = std::size_t{64} * 1024 * 1024;

const CurlLibrary& curl() {
    return curlLibrary();
}

// One transfer from its start to its completion. Touched only by the session's thread once
// started.
struct Transfer {
    URLRequest request;
    // The address the caller asked for, named when its answer is refused.
    std::string endpoint;
    DataTaskCompletion completion;
    CURL* easy = nullptr;
    curl_slist* fields = nullptr;
    Data received;
    char errorText[CURL_ERROR_SIZE] = {};
    long redirectsFollowed = 0;
    bool answerTooLarge = false;

    Transfer(URLRequest urlRequest, DataTaskCompletion done)
        : request(std::move(urlRequest)), endpoint(request.url), completion(std::move(done)) {}
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() { release(); }

    // Back to the state before `prepare`, for the next request of a redirect.
    void release() {
        if (easy) {
            curl().easyCleanup(easy);
            easy = nullptr;
        }
        if (fields) {
            curl().slistFreeAll(fields);
            fields = nullptr;
        }
        received.clear();
        received.shrink_to_fit();
        answerTooLarge = false;
        errorText[0] = '\0';
    }

    void complete(std::optional<Data> data, std::optional<HTTPResponse> response,
                  std::optional<TransportError> error) {
        DataTaskCompletion done = std::move(completion);
        completion = nullptr;
        if (done) {
            done(std::move(data), std::move(response), std::move(error));
        }
    }
};

// Keeps the answer's bytes as they arrive, up to the bound: past it the transfer is aborted, and
// the buffer never grows beyond the bound.
std::size_t collect(char* bytes, std::size_t size, std::size_t count, void* context) {
    auto& transfer = *static_cast<Transfer*>(context);
    Data& received = transfer.received;
    const std::size_t length = size * count;
    if (length > maximumAnswerSize - received.size()) {
        transfer.answerTooLarge = true;
        return 0;
    }
    if (received.size() + length > received.capacity()) {
        // Past half the bound the buffer grows to the bound at once: a copy made while it grows
        // then never holds more than half the bound beside the new buffer.
        std::size_t grown = std::max(received.capacity() * 2, received.size() + length);
        if (grown > maximumAnswerSize / 2) {
            grown = maximumAnswerSize;
        }
        received.reserve(grown);
    }
    received.append(bytes, length);
    return length;
}

TransportError cancelled() {
    return TransportError{CURLE_ABORTED_BY_CALLBACK, "The request was cancelled"};
}

// A field with an empty value is written "Name;": curl takes "Name:" as "leave this field out".
std::string fieldLine(const std::pair<std::string, std::string>& field) {
    return field.second.empty() ? field.first + ";" : field.first + ": " + field.second;
}

// Sets up the easy handle; a failure here is reported as the transfer's transport error.
std::optional<TransportError> prepare(Transfer& transfer) {
    if (!curl().loaded) {
        return TransportError{CURLE_FAILED_INIT, curl().failure};
    }
    transfer.easy = curl().easyInit();
    if (!transfer.easy) {
        return TransportError{CURLE_FAILED_INIT, "The HTTP client could not start a transfer"};
    }
    CURL* easy = transfer.easy;
    const URLRequest& request = transfer.request;
    for (const auto& field : request.headerFields) {
        transfer.fields = curl().slistAppend(transfer.fields, fieldLine(field).c_str());
    }
    // No "Expect: 100-continue" round trip before a body.
    transfer.fields = curl().slistAppend(transfer.fields, "Expect:");

    const long seconds = static_cast<long>(request.timeout.count());
    CURLcode status = CURLE_OK;
    const auto set = [&](CURLoption option, auto value) {
        if (status == CURLE_OK) {
            status = curl().easySetopt(easy, option, value);
        }
    };
    set(CURLOPT_URL, request.url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed by the engine, which decides what the next request carries.
    set(CURLOPT_FOLLOWLOCATION, 0L);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_CONNECTTIMEOUT, seconds);
    // Idle time-out: less than one byte a second for that long ends the transfer.
    set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    set(CURLOPT_LOW_SPEED_TIME, seconds);
    set(CURLOPT_HTTPHEADER, transfer.fields);
    // An answer that announces more is refused before its body.
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maximumAnswerSize));
    set(CURLOPT_WRITEFUNCTION, &collect);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
    set(CURLOPT_ERRORBUFFER, transfer.errorText);
    set(CURLOPT_PRIVATE, static_cast<void*>(&transfer));
    if (request.method == "POST") {
        // Sent as a POST; a redirect decides whether the next request still is one.
        set(CURLOPT_POST, 1L);
    } else if (request.method == "GET" && !request.body) {
        set(CURLOPT_HTTPGET, 1L);
    } else {
        set(CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    if (request.body) {
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
        set(CURLOPT_POSTFIELDS, request.body->data());
    } else if (request.method == "POST") {
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
        set(CURLOPT_POSTFIELDS, "");
    }
    if (status != CURLE_OK) {
        return TransportError{static_cast<int>(status), curl().easyStrerror(status)};
    }
    return std::nullopt;
}

} // namespace

struct CurlSession::Engine {
    std::mutex mutex;
    std::vector<std::unique_ptr<Transfer>> incoming;
    bool stopping = false;
    CURLM* multi = nullptr;

    Engine() : multi(curl().loaded ? curl().multiInit() : nullptr) {}
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine() {
        if (multi) {
            curl().multiCleanup(multi);
        }
    }

    // Hands a transfer to the thread; false once the session is being invalidated. The wake-up is
    // made under the lock, so the thread cannot have released the multi handle meanwhile.
    bool enqueue(std::unique_ptr<Transfer>& transfer) {
        const std::lock_guard lock(mutex);
        if (stopping) {
            return false;
        }
        incoming.push_back(std::move(transfer));
        wakeUp();
        return true;
    }

    void wakeUp() {
        if (multi) {
            curl().multiWakeup(multi);
        }
    }

    // Tells the thread to end.
    void stop() {
        const std::lock_guard lock(mutex);
        if (!stopping) {
            stopping = true;
            wakeUp();
        }
    }

    void run() {
        std::unordered_map<CURL*, std::unique_ptr<Transfer>> running;
        while (true) {
            std::vector<std::unique_ptr<Transfer>> arrived;
            bool stop = false;
            {
                const std::lock_guard lock(mutex);
                arrived.swap(incoming);
                stop = stopping;
            }
            for (auto& transfer : arrived) {
                if (stop) {
                    transfer->complete(std::nullopt, std::nullopt, cancelled());
                } else {
                    start(running, transfer);
                }
            }
            if (stop) {
                for (auto& [easy, transfer] : running) {
                    curl().multiRemoveHandle(multi, easy);
                    transfer->complete(std::nullopt, std::nullopt, cancelled());
                }
                // Every handle released here, on this thread: after it ends, no libcurl call is
                // left to race with the process's teardown.
                running.clear();
                const std::lock_guard lock(mutex);
                if (multi) {
                    curl().multiCleanup(multi);
                }
                multi = nullptr;
                return;
            }
            if (!multi) {
                // Without libcurl every transfer fails as it arrives; the thread only waits to end.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                continue;
            }
            int stillRunning = 0;
            curl().multiPerform(multi, &stillRunning);
            int queued = 0;
            while (CURLMsg* message = curl().multiInfoRead(multi, &queued)) {
                if (message->msg != CURLMSG_DONE) {
                    continue;
                }
                const auto found = running.find(message->easy_handle);
                if (found == running.end()) {
                    continue;
                }
                std::unique_ptr<Transfer> transfer = std::move(found->second);
                running.erase(found);
                const CURLcode result = message->data.result;
                curl().multiRemoveHandle(multi, transfer->easy);
                if (auto next = result == CURLE_OK ? nextRequest(*transfer) : std::nullopt) {
                    transfer->release();
                    transfer->request = std::move(*next);
                    ++transfer->redirectsFollowed;
                    start(running, transfer);
                } else {
                    finish(*transfer, result);
                }
            }
            curl().multiPoll(multi, nullptr, 0, 1000, nullptr);
        }
    }

    void start(std::unordered_map<CURL*, std::unique_ptr<Transfer>>& running,
               std::unique_ptr<Transfer>& transfer) {
        if (auto error = prepare(*transfer)) {
            transfer->complete(std::nullopt, std::nullopt, std::move(error));
        } else if (const CURLMcode added = curl().multiAddHandle(multi, transfer->easy); added != CURLM_OK) {
            transfer->complete(std::nullopt, std::nullopt,
                               TransportError{static_cast<int>(added), curl().multiStrerror(added)});
        } else {
            CURL* easy = transfer->easy;
            running.emplace(easy, std::move(transfer));
        }
    }

    // The request a redirect answer leads to, while the transfer may follow one more.
    static std::optional<URLRequest> nextRequest(Transfer& transfer) {
        if (transfer.redirectsFollowed >= maximumRedirects) {
            return std::nullopt;
        }
        long status = 0;
        char* location = nullptr;
        curl().easyGetinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        if (curl().easyGetinfo(transfer.easy, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || !location) {
            return std::nullopt;
        }
        return redirectedRequest(transfer.request, status, location);
    }

    static void finish(Transfer& transfer, CURLcode result) {
        long status = 0;
        curl().easyGetinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        std::optional<HTTPResponse> response;
        if (status > 0) {
            response = HTTPResponse{static_cast<int>(status)};
        }
        if (result == CURLE_OK) {
            transfer.complete(std::move(transfer.received), response, std::nullopt);
            return;
        }
        if (result == CURLE_FILESIZE_EXCEEDED || transfer.answerTooLarge) {
            transfer.received = Data();
            transfer.complete(std::nullopt, response,
                              TransportError{CURLE_FILESIZE_EXCEEDED, "The answer of " + transfer.endpoint +
                                                                          " is larger than 64 MiB"});
            return;
        }
        std::string message = std::strlen(transfer.errorText) > 0 ? std::string(transfer.errorText)
                                                                  : std::string(curl().easyStrerror(result));
        transfer.complete(std::nullopt, response,
                          TransportError{static_cast<int>(result), std::move(message)});
    }
};

namespace {

class CurlDataTask final : public DataTask {
public:
    CurlDataTask(std::shared_ptr<CurlSession::Engine> engine, std::unique_ptr<Transfer> transfer)
        : m_engine(std::move(engine)), m_transfer(std::move(transfer)) {}

    void resume() override {
        if (!m_transfer) {
            return;
        }
        if (!m_engine->enqueue(m_transfer)) {
            std::unique_ptr<Transfer> transfer = std::move(m_transfer);
            transfer->complete(std::nullopt, std::nullopt, cancelled());
        }
    }

private:
    std::shared_ptr<CurlSession::Engine> m_engine;
    std::unique_ptr<Transfer> m_transfer;
};

} // namespace

CurlSession::CurlSession() {
    m_engine = std::make_shared<Engine>();
    m_thread = std::thread([engine = m_engine] { engine->run(); });
    m_threadId = m_thread.get_id();
}

CurlSession::~CurlSession() {
    m_engine->stop();
    if (!m_thread.joinable()) {
        return;
    }
    // A completion that releases the last owner runs on the session's own thread: that thread
    // then finishes on its own, holding the engine until it ends.
    if (m_threadId == std::this_thread::get_id()) {
        m_thread.detach();
    } else {
        m_thread.join();
    }
}

void CurlSession::invalidateAndCancel() {
    m_engine->stop();
    // From a completion the thread cannot be waited for: it ends once the completion returns.
    if (m_threadId == std::this_thread::get_id()) {
        return;
    }
    const std::lock_guard lock(m_threadMutex);
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

namespace {

// Owns the shared session and invalidates it at exit. Made after libcurl's global start (and so
// after the TLS library registered its own clean-up), it is destroyed before that clean-up runs.
struct SharedSession {
    std::shared_ptr<CurlSession> session = std::make_shared<CurlSession>();
    SharedSession() = default;
    SharedSession(const SharedSession&) = delete;
    SharedSession& operator=(const SharedSession&) = delete;
    ~SharedSession() { session->invalidateAndCancel(); }
};

} // namespace

std::shared_ptr<CurlSession> CurlSession::shared() {
    static const SharedSession holder;
    return holder.session;
}

std::unique_ptr<DataTask> CurlSession::dataTask(URLRequest request, DataTaskCompletion completion) {
    return std::make_unique<CurlDataTask>(
        m_engine, std::make_unique<Transfer>(std::move(request), std::move(completion)));
}

} // namespace vestril::api
