#include "tools/ui-driver/Commands.h"

#include <QEventLoop>
#include <QTimer>

#include <charconv>

namespace vestril::uidriver {

namespace {

// Ten minutes: longer is a mistake in a script.
constexpr int longestWait = 600000;

} // namespace

std::string runWait(Driver&, const std::string& arguments) {
    int milliseconds = -1;
    const char* end = arguments.data() + arguments.size();
    const auto [parsed, error] = std::from_chars(arguments.data(), end, milliseconds);
    if (arguments.empty() || error != std::errc() || parsed != end || milliseconds < 0 ||
        milliseconds > longestWait) {
        throw CommandError("wait needs MS, a number of milliseconds from 0 to " +
                           std::to_string(longestWait));
    }
    // The lines that arrive meanwhile wait their turn: the driver answers them after this one.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    return "ok";
}

} // namespace vestril::uidriver
