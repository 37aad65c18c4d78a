#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vestril::app {

// A notification inside the application: a name and nothing more (distinct from the notifier's
// messages between processes).
struct AppNotification {
    std::string name;
};

// The in-process notification center. Observers are blocks registered for one name; a post calls
// them synchronously on the posting thread, one after the other in the order they registered.
class NotificationCenter {
public:
    using Block = std::function<void(const AppNotification&)>;
    using Token = std::uint64_t;

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // The process's center.
    static NotificationCenter& defaultCenter();

    Token addObserver(std::string name, Block block);

    // Once this returns the block is not called again: a delivery already running on another thread
    // is waited for. A block may remove itself, or others, while it runs.
    void removeObserver(Token token);

    void post(std::string_view name);

private:
    struct Registration {
        Token token;
        std::string name;
        Block block;
        std::recursive_mutex delivering;
        bool removed = false;
    };

    std::mutex m_mutex;
    std::vector<std::shared_ptr<Registration>> m_registrations;
    Token m_nextToken = 1;
};

} // namespace vestril::app
