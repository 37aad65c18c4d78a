#pragma once

#include "Application/Core/NotificationCenter.h"

namespace vestril::app {

// One block observer of a notification name, registered while the handle lives: releasing it
// removes the registration. Owners keep these in a list named `observers`.
class NotificationObserver {
public:
    NotificationObserver(std::string name, NotificationCenter::Block block, NotificationCenter& center);
    ~NotificationObserver();
    NotificationObserver(NotificationObserver&& other) noexcept;
    NotificationObserver& operator=(NotificationObserver&& other) noexcept;
    NotificationObserver(const NotificationObserver&) = delete;
    NotificationObserver& operator=(const NotificationObserver&) = delete;

    const std::string& name() const { return m_name; }

private:
    void release();

    std::string m_name;
    NotificationCenter::Token m_observer = 0;
    NotificationCenter* m_center = nullptr;
};

} // namespace vestril::app
