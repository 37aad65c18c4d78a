/*
 * Focuses the view at a path and sends it the text as key presses and releases, one pair for each
 * character. The events are delivered directly, not queued, so the view has received the whole
 * text by the time "ok" is answered.
 */
#include "tools/ui-driver/Commands.h"
#include "tools/ui-driver/ViewPaths.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace vestril::uidriver {

std::string runType(Driver&, const std::string& arguments) {
    const auto [path, text] = splitFirstWord(arguments);
    expectArgument("type", path, "a PATH and a TEXT");
    QWidget& view = viewAt(path);
    if (!view.isVisible() || !view.isEnabled() || view.focusPolicy() == Qt::NoFocus) {
        throw CommandError("the view at path '" + path + "' takes no text");
    }
    view.setFocus(Qt::OtherFocusReason);
    // Key by key, as a person types, so that the view reacts to each change.
    const QString characters = QString::fromStdString(text);
    for (qsizetype index = 0; index < characters.size(); ++index) {
        // A character outside the basic plane takes two UTF-16 units, which must travel in one
        // event. The letter "a" followed by an emoji has size 3 but gives two presses, the second
        // with length 2.
        const qsizetype length =
            characters.at(index).isHighSurrogate() && index + 1 < characters.size() ? 2 : 1;
        const QString character = characters.mid(index, length);
        // Skips the second unit of a pair; the loop's increment accounts for the first.
        index += length - 1;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
        QApplication::sendEvent(&view, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
        QApplication::sendEvent(&view, &release);
    }
    return "ok";
}

} // namespace vestril::uidriver
