#pragma once

namespace vestril::notifier::VeskNotifierVersion {

// Version of the channel between the notifier tool and the application; the tool shows it as its own.
inline constexpr const char* current = "1.0.0";

} // namespace vestril::notifier::VeskNotifierVersion
