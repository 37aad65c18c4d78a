/*
 * Filters the application's events for one key combination and calls the given terminate function
 * when it is pressed. For each key press, eventFilter takes the configured key from the current
 * snapshot and the typed character from charactersIgnoringModifiers, and isForceQuitShortcut
 * compares the two as sets. Without a current configuration no press matches. The filter works
 * only while the caller keeps the pointer that installIfEnabled returns.
 */
#include "Application/Manager/ForceQuitShortcut.h"

#include "Application/Logging/Log.h"
#include "Application/Variables/FieldWrappers.h"
#include "Configuration/Sections/Configuration.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <set>

namespace vestril::app {

namespace {

std::set<char32_t> characterSet(const QString& text) {
    // Collects code points rather than UTF-16 units, so a character stored as a surrogate pair
    // counts as one.
    const auto characters = text.toUpper().toUcs4();
    return {characters.begin(), characters.end()};
}

} // namespace

bool isForceQuitShortcut(const QString& configuredKey, Qt::KeyboardModifiers modifiers,
                         const QString& typed) {
    // The design's Command, Control, Option and Shift.
    const Qt::KeyboardModifiers required =
        Qt::MetaModifier | Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
    // The mask drops other modifiers, such as the keypad's, before the comparison. An empty text
    // is refused here because it would otherwise equal an empty configured key.
    if ((modifiers & required) != required || typed.isEmpty()) {
        return false;
    }
    return characterSet(configuredKey) == characterSet(typed);
}

QString charactersIgnoringModifiers(const QKeyEvent& event) {
    // Below Qt's special keys the key code is the character itself (letters in upper case).
    const int key = event.key();
    // Qt numbers its special keys from Key_Escape upwards, so an arrow or a bare Shift gives an
    // empty text, which never matches.
    if (key <= 0 || key >= Qt::Key_Escape) {
        return {};
    }
    return QString(QChar(static_cast<char16_t>(key)));
}

ForceQuitShortcut::ForceQuitShortcut(CurrentConfiguration& current, std::function<void()> terminate)
    : m_current(current), m_terminate(std::move(terminate)) {}

std::unique_ptr<ForceQuitShortcut> ForceQuitShortcut::installIfEnabled(QCoreApplication& application,
                                                                       CurrentConfiguration& current,
                                                                       std::function<void()> terminate) {
    const Config<bool> enabled(
        [](const config::Configuration& configuration, const config::PluginList& fillers) {
            return configuration.appTermination.isForceQuitShortcutEnabled->wrappedValue(fillers);
        },
        current);
    if (!enabled.wrappedValue()) {
        return nullptr;
    }
    auto shortcut = std::make_unique<ForceQuitShortcut>(current, std::move(terminate));
    // Qt takes no ownership of the filter and drops it when the object is destroyed.
    application.installEventFilter(shortcut.get());
    return shortcut;
}

bool ForceQuitShortcut::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QObject::eventFilter(watched, event);
    }
    const auto snapshot = m_current.snapshot();
    if (!snapshot) {
        return false;
    }
    // The type test above makes this cast valid, as Qt delivers KeyPress as a QKeyEvent.
    const auto& keyEvent = static_cast<const QKeyEvent&>(*event);
    const std::string key =
        snapshot->configuration().appTermination.forceQuitShortcutKey->wrappedValue(m_current.fillers());
    if (!isForceQuitShortcut(QString::fromStdString(key), keyEvent.modifiers(),
                             charactersIgnoringModifiers(keyEvent))) {
        return false;
    }
    // Logged first, since m_terminate may not return.
    log().info("Force quit shortcut detected. Forcing the application termination");
    if (m_terminate) {
        m_terminate();
    }
    return true;
}

} // namespace vestril::app
