/*
 * Composes property-list text for slide tests and journals the slide-navigation notifications
 * posted on a center. The journal subscribes on construction, collects names under a mutex and
 * hands them over in batches.
 */
#include "Application/tests/SlideTestSupport.h"

#include <utility>

namespace vestril::app::test {

std::string slidesFile(const std::string& onScreen, const std::vector<std::string>& slides,
                       const std::string& extraKeys, const std::string& menuBarSlide) {
    std::string file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                       "<key>Window</key><dict><key>OnScreen</key><string>" +
                       onScreen + "</string></dict><key>Slides</key><array>";
    for (const std::string& slide : slides) {
        // The entry goes in unescaped, so it must be well-formed key and value pairs; an empty one
        // gives a slide without containers.
        file += "<dict><key>Containers</key><array/>" + slide + "</dict>";
    }
    file += "</array><key>MenuBarSlide</key><dict><key>Containers</key><array/>" + menuBarSlide + "</dict>";
    return file + extraKeys + "</dict></plist>";
}

NotificationJournal::NotificationJournal(NotificationCenter& center) : m_center(center) {
    for (const auto name : notifications::slideNavigationNotifications) {
        m_tokens.push_back(
            m_center.addObserver(std::string(name), [this](const AppNotification& notification) {
                std::lock_guard lock(m_mutex);
                m_names.push_back(notification.name);
            }));
    }
}

NotificationJournal::~NotificationJournal() {
    // The observers capture `this`, so they are removed before the list and mutex they use are
    // destroyed.
    for (const auto token : m_tokens) {
        m_center.removeObserver(token);
    }
}

std::vector<std::string> NotificationJournal::take() {
    std::lock_guard lock(m_mutex);
    // Leaves an empty list behind, so a name is handed out once.
    return std::exchange(m_names, {});
}

} // namespace vestril::app::test
