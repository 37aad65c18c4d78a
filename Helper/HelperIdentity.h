#pragma once

#include <chrono>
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

// What the helper grants its clients: connections open at a time, per user and in all; the time a
// message may take to arrive whole once started, and a reply to be taken up; the output of a command.
inline constexpr std::size_t maximumConnectionsPerUser = 8;
inline constexpr std::size_t maximumConnections = 64;
inline constexpr std::chrono::milliseconds messageTimeout{10000};
inline constexpr std::size_t maximumOutputSize = 1024 * 1024;
// The time a command has to end once asked to, before it is killed.
inline constexpr std::chrono::milliseconds commandEndGrace{2000};

} // namespace vestril::helper
