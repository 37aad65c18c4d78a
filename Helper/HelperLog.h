#pragma once

#include <string>
#include <string_view>

namespace vestril::helper {

// Where the helper's messages go, one line each. Called from any thread. Every line is written with its
// control characters escaped: a value that a client sent (a command, a filled-in value, a path) can
// never start a line of its own or steer the terminal that shows the journal.
class HelperLog {
public:
    virtual ~HelperLog() = default;
    void write(std::string_view line) { writeLine(escapedForLog(line)); }

    // Control characters (C0, DEL and C1) as "\n", "\r", "\t" or "\xHH" / "\u{HH}", and bytes that are
    // no UTF-8 as "\xHH"; everything else as it is.
    static std::string escapedForLog(std::string_view text);

protected:
    virtual void writeLine(const std::string& line) = 0;
};

// Standard error, which systemd hands to the journal. Never a file: a fixed name in a folder that
// everyone may write can be made in advance, or pointed elsewhere, by any user.
class StandardErrorLog : public HelperLog {
protected:
    void writeLine(const std::string& line) override;
};

} // namespace vestril::helper
