#pragma once

#include <exception>
#include <string_view>

namespace vestril::platform {

// Work queued without anyone waiting for it has nobody to throw to: what it threw is reported on
// standard error, and the queue goes on with the next piece.
void reportUncaughtWorkFailure(std::string_view queueLabel, std::exception_ptr failure);

} // namespace vestril::platform
