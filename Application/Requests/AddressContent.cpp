#include "Application/Requests/AddressContent.h"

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
    content << file.rdbuf();
    if (file.bad()) {
        return failure(
            AddressContentError{AddressContentError::Kind::unreadableFile, path, std::strerror(errno)});
    }
    return content.str();
}

Result<std::string, AddressContentError> contentOf(const Url& url) {
    if (url.isFileUrl()) {
        return contentOfFile(url.path());
    }
    api::URLRequest request;
    request.url = url.absoluteString();
    std::promise<Result<std::string, AddressContentError>> answer;
    auto future = answer.get_future();
    auto task = api::CurlSession::shared()->dataTask(
        std::move(request), [&answer, address = url.absoluteString()](
                                std::optional<api::Data> data, std::optional<api::HTTPResponse>,
                                std::optional<api::TransportError> error) {
            if (error || !data) {
                answer.set_value(
                    failure(AddressContentError{AddressContentError::Kind::unreachableAddress, address,
                                                error ? error->message : std::string("no data")}));
            } else {
                answer.set_value(std::move(*data));
            }
        });
    task->resume();
    return future.get();
}

Result<std::string, AddressContentError> contentOfPathOrAddress(const std::string& text) {
    if (const auto url = Url::parse(text); url && url->hasScheme()) {
        return contentOf(*url);
    }
    return contentOfFile(text);
}

} // namespace vestril::app
