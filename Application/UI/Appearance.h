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
// refresh(); else, when the desktop states none, the lightness of the window colour of the
// palette the application started with.
//
// The process reads the desktop's through desktop(): like the main queue it is the platform's
// state, not the application's, and every colour resolution asks it, so it is not handed around.
class Appearance {
public:
    using SchemeSource = std::function<std::optional<platform::ColorScheme>()>;

    explicit Appearance(SchemeSource source = [] { return platform::readDesktopColorScheme(); });
    Appearance(const Appearance&) = delete;
    Appearance& operator=(const Appearance&) = delete;

    // The desktop's appearance as this process sees it; the only one that gives the application
    // its palette.
    static Appearance& desktop();

    bool isDark();

    // Forces dark (true) or light (false), or lets the desktop decide again (none); every widget
    // is told at once.
    void force(std::optional<bool> dark);
    std::optional<bool> forced() const;

    // Reads the desktop's preference again and tells every widget.
    void refresh();

    // Reads the desktop's preference now unless it was read (or the appearance is forced), telling
    // no widget: for a worker at launch, so that the first isDark() does not wait on the desktop.
    // Until it has read, isDark() waits for it.
    void readDesktopPreferenceAhead();

    // Gives the application the palette of the current appearance, with a style that follows
    // the palette everywhere, so that the standard controls look like the rest. At launch; every
    // change of appearance does it again.
    void applyToApplication();

    // The event every widget receives when the appearance may have changed; the widgets whose look
    // depends on it apply it again.
    static QEvent::Type changeEventType();
    // Whether the widget should apply its appearance again for this event: the change event above,
    // its first polish and show, and a change of the application's palette or style.
    static bool isReapplyEvent(const QEvent* event);

private:
    // Asks the desktop for its preference unless it was asked already; the lock held.
    void askDesktopOnce();

    void notifyWidgets();

    SchemeSource m_source;
    mutable std::mutex m_mutex;
    std::optional<bool> m_forced;
    std::optional<std::optional<platform::ColorScheme>> m_desktopScheme;
    // Whether the palette the application had before it got ours was dark.
    std::optional<bool> m_startPaletteWasDark;
};

// Runs `apply` whenever the widget should apply its appearance again (Appearance::isReapplyEvent),
// before the widget's own handling of the event; for looks set from outside the widget's class.
void followAppearance(QWidget& widget, std::function<void()> apply);

} // namespace vestril::app
