#pragma once

#include <functional>
#include <string>

namespace vestril::commander {

// Receives each message of the runner as one line, without its line end. May be called on any thread.
using LogSink = std::function<void(const std::string& line)>;

// Sends the runner's messages to `sink` from now on (standard error when empty, as by default) and returns
// the sink used until now.
LogSink setLogSink(LogSink sink);

void log(const std::string& line);

} // namespace vestril::commander
