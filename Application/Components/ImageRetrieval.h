#pragma once

#include "Application/Core/VestrilError.h"
#include "Foundation/Result.h"
#include "Foundation/Url.h"

#include <QImage>

#include <functional>
#include <memory>
#include <string>

namespace vestril::api {
class URLSessionProtocol;
}

namespace vestril::app {

using ImageResult = Result<QImage, VestrilError>;

// What the loader asks of the file system.
struct ImageFileManager {
    std::function<bool(const std::string& path)> fileExists;

    static ImageFileManager defaultManager();
};

// Loads the image at the address: from the disk when the file manager finds a file at the address's
// path (whatever its scheme) or the address is a file's, else from the network, asked once the main
// window's first paint is out.
// Reading and decoding run off the main thread; the completion is called exactly once, always later
// and on the main queue. The session is the process's HTTP client unless given. On the main thread.
void retrieveImage(const Url& address, const ImageFileManager& fileManager,
                   std::function<void(ImageResult)> completion,
                   std::shared_ptr<api::URLSessionProtocol> session = nullptr);

} // namespace vestril::app
