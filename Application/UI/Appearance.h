#pragma once

#include "Platform/Appearance/DesktopColorScheme.h"

#include <QEvent>

#include <functional>
#include <mutex>
#include <optional>

class QWidget;

namespace vestril::app {

// The one test of whether the interface is dark. A forced appearance (tests, the UI driver) wins;
// else the desktop's colour-scheme preference, read from the desktop portal once and again at each
// refresh(); else, when the desktop states none, the lightness of the application palette's
// window colour.
class Appearance {
public:
    using SchemeSource = std::function<std::optional<platform::ColorScheme>()>;

    explicit Appearance(SchemeSource source = [] { return platform::readDesktopColorScheme(); });
    Appearance(const Appearance&) = delete;
    Appearance& operator=(const Appearance&) = delete;

    static Appearance& shared();

    bool isDark();

    // Forces dark (true) or light (false), or lets the desktop decide again (none); every widget
    // is told at once.
    void force(std::optional<bool> dark);
    std::optional<bool> forced() const;

    // Reads the desktop's preference again and tells every widget.
    void refresh();

    // The event every widget receives when the appearance may have changed; the widgets whose look
    // depends on it apply it again.
    static QEvent::Type changeEventType();
    // Whether the widget should apply its appearance again for this event: the change event above,
    // its first polish and show, and a change of the application's palette or style.
    static bool isReapplyEvent(const QEvent* event);

private:
    void notifyWidgets();

    SchemeSource m_source;
    mutable std::mutex m_mutex;
    std::optional<bool> m_forced;
    std::optional<std::optional<platform::ColorScheme>> m_desktopScheme;
};

} // namespace vestril::app
