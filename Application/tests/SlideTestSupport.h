#pragma once

#include "Application/Core/NotificationCenter.h"
#include "Application/Core/SlideNavigationNotifications.h"

#include <mutex>
#include <string>
#include <vector>

namespace vestril::app::test {

// A configuration file of the kind ("Simple", "MenuBar", ...) with one slide per entry of `slides`,
// each entry the inside of the slide's dictionary after its "Containers" (say
// "<key>HideNextButton</key><true/>"); the menu-bar slide gets `menuBarSlide`.
std::string slidesFile(const std::string& onScreen, const std::vector<std::string>& slides,
                       const std::string& extraKeys = {}, const std::string& menuBarSlide = {});

// Keeps, in order, every slide-navigation notification posted on the center while it lives.
class NotificationJournal {
public:
    explicit NotificationJournal(NotificationCenter& center);
    ~NotificationJournal();
    NotificationJournal(const NotificationJournal&) = delete;
    NotificationJournal& operator=(const NotificationJournal&) = delete;

    // The names posted since the last take.
    std::vector<std::string> take();

private:
    NotificationCenter& m_center;
    std::vector<NotificationCenter::Token> m_tokens;
    std::mutex m_mutex;
    std::vector<std::string> m_names;
};

} // namespace vestril::app::test
