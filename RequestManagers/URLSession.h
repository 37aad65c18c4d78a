#pragma once

#include "RequestManagers/RequestError.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vestril::api {

// Bytes of a body or an answer.
using Data = std::string;

// A request as it goes on the wire.
struct URLRequest {
    std::string url;
    std::string method = "GET";
    // In wire order; each name once.
    std::vector<std::pair<std::string, std::string>> headerFields;
    std::optional<Data> body;
    // Both the longest wait for a connection and the longest silence of the server.
    std::chrono::seconds timeout{60};
};

// The HTTP answer a transfer got (after every redirect it followed).
struct HTTPResponse {
    int statusCode = 0;
};

class DataTask {
public:
    DataTask() = default;
    DataTask(const DataTask&) = delete;
    DataTask& operator=(const DataTask&) = delete;
    virtual ~DataTask() = default;

    // Starts the transfer; later calls do nothing. The task may be released once started.
    virtual void resume() = 0;
};

// Called exactly once per started task, on the client's own thread: the answer's bytes when the
// transfer ended well, the last HTTP answer when one arrived, the transport error when it failed.
using DataTaskCompletion =
    std::function<void(std::optional<Data>, std::optional<HTTPResponse>, std::optional<TransportError>)>;

// The seam to the HTTP client.
class URLSessionProtocol {
public:
    virtual ~URLSessionProtocol() = default;
    // A task, not yet started, that sends the request and calls the completion when it ends.
    virtual std::unique_ptr<DataTask> dataTask(URLRequest request, DataTaskCompletion completion) = 0;
};

} // namespace vestril::api
