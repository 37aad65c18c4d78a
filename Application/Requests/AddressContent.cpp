/*
 * Reads the whole content of a file or a remote address into a string, either blocking the caller
 * or handing the result to a completion. Both forms make the same choice: text with a scheme is
 * treated as an address, other text as a path. File reads end in contentOfFile, which the
 * asynchronous form runs on a global queue. Remote reads go through the shared curl session, and
 * the blocking form waits on a promise that the asynchronous one fulfils.
 */
#include "Application/Requests/AddressContent.h"

#include "Platform/Dispatch/GlobalQueue.h"
#include "RequestManagers/CurlSession.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <future>
#include <sstream>

namespace vestril::app {

std::string AddressContentError::localizedDescription() const {
    return std::string(kind == Kind::unreadableFile ? "The file \"" : "The address \"") + location +
           "\" couldn't be read: " + reason + ".";
}

Result<std::string, AddressContentError> contentOfFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return failure(
            AddressContentError{AddressContentError::Kind::unreadableFile, path, std::strerror(errno)});
    }
    std::ostringstream content;
    // An empty file inserts nothing, which sets the fail bit of content and not the bad bit of
    // file, so it passes the check below and gives an empty string.
    content << file.rdbuf();
    if (file.bad()) {
        return failure(
            AddressContentError{AddressContentError::Kind::unreadableFile, path, std::strerror(errno)});
    }
    return content.str();
}

namespace {

void loadFile(std::string path, AddressContentCompletion completion) {
    platform::GlobalQueue::shared(platform::QualityOfService::userInitiated)
        .async([path = std::move(path), completion = std::move(completion)] {
            completion(contentOfFile(path));
        });
}

} // namespace

void loadContentOf(const Url& url, AddressContentCompletion completion) {
    if (url.isFileUrl()) {
        loadFile(url.path(), std::move(completion));
        return;
    }
    api::URLRequest request;
    request.url = url.absoluteString();
    auto task = api::CurlSession::shared()->dataTask(
        std::move(request), [completion = std::move(completion), address = url.absoluteString()](
                                std::optional<api::Data> data, std::optional<api::HTTPResponse>,
                                std::optional<api::TransportError> error) {
            // An error wins over data that came with it, and missing data without an error is
            // reported as "no data".
            if (error || !data) {
                completion(failure(AddressContentError{AddressContentError::Kind::unreachableAddress, address,
                                                       error ? error->message : std::string("no data")}));
            } else {
                completion(std::move(*data));
            }
        });
    task->resume();
}

Result<std::string, AddressContentError> contentOf(const Url& url) {
    if (url.isFileUrl()) {
        return contentOfFile(url.path());
    }
    // Only ever on a worker thread: the client's own thread answers, never the caller's.
    std::promise<Result<std::string, AddressContentError>> answer;
    auto future = answer.get_future();
    // The handler holds a reference to the local promise, which stays alive because get() below
    // returns only after set_value. If the completion were not called, that get() would wait
    // forever.
    loadContentOf(url, [&answer](Result<std::string, AddressContentError> content) {
        answer.set_value(std::move(content));
    });
    return future.get();
}

Result<std::string, AddressContentError> contentOfPathOrAddress(const std::string& text) {
    // Text that does not parse as a URL also falls through to the path branch, so "/tmp/list.txt"
    // is opened as a file.
    if (const auto url = Url::parse(text); url && url->hasScheme()) {
        return contentOf(*url);
    }
    return contentOfFile(text);
}

void loadContentOfPathOrAddress(const std::string& text, AddressContentCompletion completion) {
    // This test must stay the same as in contentOfPathOrAddress, or one text would mean different
    // things in the two forms.
    if (const auto url = Url::parse(text); url && url->hasScheme()) {
        loadContentOf(*url, std::move(completion));
        return;
    }
    loadFile(text, std::move(completion));
}

} // namespace vestril::app
