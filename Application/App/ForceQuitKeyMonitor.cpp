/*
 * Watches for the force-quit key press as an event filter. Each key press is matched against the
 * key the callback gives at that moment; a match runs the terminate callback and stops there,
 * while other events pass on.
 */
#include "Application/App/ForceQuitKeyMonitor.h"

#include "Application/Logging/Log.h"

#include <QKeyEvent>
#include <QString>
#include <set>

namespace vestril::app {

namespace {

// Works on whole code points, so a character that takes two UTF-16 units counts once: "aAb" gives
// the set of A and B.
std::set<char32_t> upperCaseCharacters(const QString& text) {
    std::set<char32_t> characters;
    for (const char32_t character : text.toUpper().toUcs4()) {
        characters.insert(character);
    }
    return characters;
}

// The character of the key itself, as if no modifier were held.
QString keyCharacters(const QKeyEvent& event) {
    const int key = event.key();
    // Qt numbers printable keys by their Unicode value and starts the special ones at Key_Escape,
    // so F1 or an arrow gives no text.
    if (key <= 0 || key >= Qt::Key_Escape) {
        return {};
    }
    const auto character = static_cast<char32_t>(key);
    return QString::fromUcs4(&character, 1);
}

} // namespace

ForceQuitKeyMonitor::ForceQuitKeyMonitor(std::function<std::string()> configuredKey,
                                         std::function<void()> terminate, QObject* parent)
    : QObject(parent), m_configuredKey(std::move(configuredKey)), m_terminate(std::move(terminate)) {}

bool ForceQuitKeyMonitor::matches(const std::string& configuredKey, const QKeyEvent& event) {
    const Qt::KeyboardModifiers required =
        Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier;
    if ((event.modifiers() & required) != required) {
        return false;
    }
    const QString typed = keyCharacters(event);
    if (typed.isEmpty()) {
        // Without this, an empty configured key would equal a key press without text, as both sets
        // would be empty.
        return false;
    }
    return upperCaseCharacters(QString::fromStdString(configuredKey)) == upperCaseCharacters(typed);
}

bool ForceQuitKeyMonitor::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested first because the cast below holds only for key events.
    if (event->type() != QEvent::KeyPress || !m_configuredKey ||
        !matches(m_configuredKey(), *static_cast<QKeyEvent*>(event))) {
        return QObject::eventFilter(watched, event);
    }
    log().info("Force quit shortcut detected. Forcing the application termination");
    if (m_terminate) {
        m_terminate();
    }
    return true;
}

} // namespace vestril::app
