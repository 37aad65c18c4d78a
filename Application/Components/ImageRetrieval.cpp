#include "Application/Components/ImageRetrieval.h"

#include "Application/Extensions/ImageExtensions.h"
#include "Application/UI/FirstPaint.h"
#include "Platform/Dispatch/GlobalQueue.h"
#include "Platform/Dispatch/MainQueue.h"
#include "RequestManagers/CurlSession.h"

#include <QByteArray>
#include <QCoreApplication>

#include <filesystem>
#include <utility>

namespace vestril::app {

namespace {

void answer(std::function<void(ImageResult)> completion, ImageResult result) {
    // The completion is the asker's, which guards its own view.
    platform::MainQueue::shared().async(
        [completion = std::move(completion), result = std::move(result)] { completion(result); });
}

ImageResult readFile(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return failure(VestrilError::underlyingError("No file at path " + path));
    }
    QImage image = imageAtFile(QString::fromStdString(path));
    if (image.isNull()) {
        return failure(VestrilError::underlyingError("Not able to convert contents of file at " + path +
                                                     " to 'NSImage'"));
    }
    return image;
}

ImageResult imageOf(std::optional<api::Data> data, std::optional<api::TransportError> error) {
    if (data) {
        QImage image;
        if (!image.loadFromData(QByteArray::fromStdString(*data))) {
            return failure(VestrilError::underlyingError("Error to convert data to image"));
        }
        return image;
    }
    if (error) {
        return failure(VestrilError::underlyingError(error->message));
    }
    return failure(VestrilError::underlyingError("No data nor error received"));
}

void fetch(api::URLSessionProtocol& session, const Url& address,
           std::function<void(ImageResult)> completion) {
    api::URLRequest request;
    request.url = address.absoluteString();
    auto task = session.dataTask(
        std::move(request),
        [completion = std::move(completion)](std::optional<api::Data> data, std::optional<api::HTTPResponse>,
                                             std::optional<api::TransportError> error) mutable {
            // Decoding a large picture takes time too: off the main thread, on the client's.
            answer(std::move(completion), imageOf(std::move(data), std::move(error)));
        });
    task->resume();
}

} // namespace

ImageFileManager ImageFileManager::defaultManager() {
    return {[](const std::string& path) {
        std::error_code error;
        return std::filesystem::exists(path, error);
    }};
}

void retrieveImage(const Url& address, const ImageFileManager& fileManager,
                   std::function<void(ImageResult)> completion,
                   std::shared_ptr<api::URLSessionProtocol> session) {
    const std::string path = address.path();
    // A file address is never fetched: the HTTP client reads no files, and would only say so.
    if ((fileManager.fileExists && fileManager.fileExists(path)) || address.isFileUrl()) {
        // Even a local file may be large or on a slow disk: never on the main thread.
        platform::GlobalQueue::shared(platform::QualityOfService::userInitiated)
            .async([path, completion = std::move(completion)]() mutable {
                answer(std::move(completion), readFile(path));
            });
        return;
    }
    // The process's client loads libcurl and its TLS libraries when first made, which would hold back
    // the window's first paint.
    FirstPaint::afterwards(*QCoreApplication::instance(), [address, completion = std::move(completion),
                                                           session = std::move(session)]() mutable {
        fetch(session ? *session : *api::CurlSession::shared(), address, std::move(completion));
    });
}

} // namespace vestril::app
