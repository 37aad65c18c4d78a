#include "tools/ui-driver/Commands.h"

#include "Application/Slides/SlidesActionManager.h"

#include <QCoreApplication>

#include <charconv>
#include <thread>

namespace vestril::uidriver {

namespace {

constexpr const char* relayUsage = "relay needs navigate INDEX or jump OFFSET";

std::int64_t integerIn(const std::string& text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) {
        throw CommandError(relayUsage);
    }
    return value;
}

} // namespace

std::string runRelay(Driver& driver, const std::string& arguments) {
    const auto [request, number] = splitFirstWord(arguments);
    if (request != "navigate" && request != "jump") {
        throw CommandError(relayUsage);
    }
    const std::int64_t value = integerIn(number);
    // Asked from a worker thread, as an action asks; the application runs meanwhile, so the relay
    // can carry the request to the main thread, and the answer comes once it has returned.
    std::thread([value, navigate = request == "navigate", reply = driver.answerLater()] {
        auto& relay = app::SlidesActionManager::shared();
        if (navigate) {
            relay.navigateToSlide(value);
        } else {
            relay.jumpWith(value);
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [reply] { reply("ok"); }, Qt::QueuedConnection);
    }).detach();
    return {};
}

} // namespace vestril::uidriver
