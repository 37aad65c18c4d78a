#include "tools/ui-driver/Commands.h"

#include <QCoreApplication>
#include <QTimer>

#include <charconv>

namespace vestril::uidriver {

namespace {

// Ten minutes: longer is a mistake in a script.
constexpr int longestWait = 600000;

} // namespace

std::string runWait(Driver& driver, const std::string& arguments) {
    int milliseconds = -1;
    const char* end = arguments.data() + arguments.size();
    const auto [parsed, error] = std::from_chars(arguments.data(), end, milliseconds);
    if (arguments.empty() || error != std::errc() || parsed != end || milliseconds < 0 ||
        milliseconds > longestWait) {
        throw CommandError("wait needs MS, a number of milliseconds from 0 to " +
                           std::to_string(longestWait));
    }
    // No event loop of its own: an alert that opens meanwhile runs its loop, the timer still fires
    // in it, and the commands after this one are answered while the alert is open.
    QTimer::singleShot(milliseconds, QCoreApplication::instance(),
                       [reply = driver.answerLater()] { reply("ok"); });
    return {};
}

} // namespace vestril::uidriver
