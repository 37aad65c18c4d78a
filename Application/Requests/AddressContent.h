#pragma once

#include "Foundation/Result.h"
#include "Foundation/Url.h"

#include <functional>
#include <string>
#include <variant>

namespace vestril::app {

// Why the content of an address could not be read.
struct AddressContentError {
    enum class Kind { unreadableFile, unreachableAddress };
    Kind kind = Kind::unreadableFile;
    // The file's path or the address.
    std::string location;
    // The system's or the HTTP client's reason.
    std::string reason;

    // "The file "PATH" couldn't be read: REASON." or "The address "ADDRESS" couldn't be read: REASON."
    std::string localizedDescription() const;
    friend bool operator==(const AddressContentError&, const AddressContentError&) = default;
};

// The whole content of a file, or of a remote address, read synchronously (60-second time-out).
// A text with a scheme is an address ("file:" ones are files), anything else a file path.
Result<std::string, AddressContentError> contentOfFile(const std::string& path);
Result<std::string, AddressContentError> contentOf(const Url& url);
Result<std::string, AddressContentError> contentOfPathOrAddress(const std::string& text);

// The same, without waiting: the completion is called once, on a worker thread, with what
// contentOf(url) or contentOfPathOrAddress(text) would give.
using AddressContentCompletion = std::function<void(Result<std::string, AddressContentError>)>;
void loadContentOf(const Url& url, AddressContentCompletion completion);
void loadContentOfPathOrAddress(const std::string& text, AddressContentCompletion completion);

} // namespace vestril::app
