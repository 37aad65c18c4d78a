/*
 * Records the names of slide-navigation notifications as they are posted and gives them out as a
 * JSON array. Observers registered by start append to a shared list, and take empties it, both
 * under one mutex so that a post from another thread cannot collide with a take. Nothing posted
 * before start is recorded.
 */
#include "tools/ui-driver/Commands.h"
#include "tools/ui-driver/NotificationJournal.h"

#include "Application/Core/NotificationObserver.h"
#include "Application/Core/SlideNavigationNotifications.h"

#include <nlohmann/json.hpp>

#include <mutex>

namespace vestril::uidriver {

namespace {

struct JournalState {
    std::mutex mutex;
    std::vector<std::string> names;
    std::vector<app::NotificationObserver> observers;
};

// Allocated once and never freed, so the observers' callbacks find a live mutex and list even
// while static objects are being destroyed at exit.
JournalState& state() {
    static auto* journal = new JournalState();
    return *journal;
}

} // namespace

NotificationJournal& NotificationJournal::shared() {
    static NotificationJournal journal;
    return journal;
}

void NotificationJournal::start() {
    JournalState& journal = state();
    // A second start would register the observers again and record each post twice.
    if (!journal.observers.empty()) {
        return;
    }
    for (const auto name : app::notifications::slideNavigationNotifications) {
        journal.observers.emplace_back(
            std::string(name),
            [&journal](const app::AppNotification& notification) {
                std::lock_guard lock(journal.mutex);
                journal.names.push_back(notification.name);
            },
            app::NotificationCenter::defaultCenter());
    }
}

std::vector<std::string> NotificationJournal::take() {
    JournalState& journal = state();
    std::lock_guard lock(journal.mutex);
    // Swaps in an empty list under the lock, so no name is lost or given out twice.
    return std::exchange(journal.names, {});
}

std::string runNotifications(Driver&, const std::string& arguments) {
    expectNoArguments("notifications", arguments);
    return nlohmann::json(NotificationJournal::shared().take()).dump();
}

} // namespace vestril::uidriver
