#pragma once

#include "Application/Actions/SimplePasteboard.h"

namespace vestril::app {

// The desktop's clipboard. The clipboard belongs to the main thread: from any other thread each
// operation runs there and is waited for.
class ClipboardPasteboard : public SimplePasteboard {
public:
    void clearContents() override;
    bool setData(const std::string& data, std::string_view type) override;
};

} // namespace vestril::app
