#pragma once

#include <string>
#include <string_view>

namespace vestril::app {

// The clipboard as the copy action writes to it, so that tests can put another in its place.
class SimplePasteboard {
public:
    virtual ~SimplePasteboard() = default;

    virtual void clearContents() = 0;
    // True when the pasteboard took the data.
    virtual bool setData(const std::string& data, std::string_view type) = 0;
};

// The plain-text type.
inline constexpr std::string_view pasteboardTypeString = "text/plain;charset=utf-8";

} // namespace vestril::app
