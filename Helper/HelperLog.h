#pragma once

#include <string>

namespace vestril::helper {

// Where the helper's messages go, one line each. Called from any thread.
class HelperLog {
public:
    virtual ~HelperLog() = default;
    virtual void write(const std::string& line) = 0;
};

// Standard error, which systemd hands to the journal. Never a file: a fixed name in a folder that
// everyone may write can be made in advance, or pointed elsewhere, by any user.
class StandardErrorLog : public HelperLog {
public:
    void write(const std::string& line) override;
};

} // namespace vestril::helper
