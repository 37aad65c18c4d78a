#pragma once

#include <chrono>
#include <functional>

namespace vestril::app::test {

// Runs the event loop until the condition holds; false when it still does not after the time-out.
bool waitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds timeout = std::chrono::seconds(10));

} // namespace vestril::app::test
