#pragma once

#include <cstddef>
#include <string_view>

namespace vestril::helper {

// The names under which the helper is known to the system and to the application.
inline constexpr std::string_view serviceName = "com.corvane.vestril.helper";
inline constexpr std::string_view socketUnitName = "com.corvane.vestril.helper.socket";
inline constexpr std::string_view serviceUnitName = "com.corvane.vestril.helper.service";

// Where the socket unit listens; the file mode lets anyone connect, admission decides who is served.
inline constexpr std::string_view defaultSocketPath = "/run/vestril/helper.sock";

// The largest message either side reads; anything longer is refused before it is read.
inline constexpr std::size_t maximumMessageSize = 1024 * 1024;

} // namespace vestril::helper
