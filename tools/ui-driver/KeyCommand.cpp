/*
 * Sends a key sequence to the view at a path. The checks run before the answer and the keys go out
 * after it, so "ok" means that the sequence was accepted, not that the view has handled it.
 */
#include "tools/ui-driver/Commands.h"
#include "tools/ui-driver/ViewPaths.h"

#include <QKeySequence>
#include <QPointer>
#include <QTest>
#include <QWidget>

namespace vestril::uidriver {

std::string runKey(Driver&, const std::string& arguments) {
    const auto [path, sequenceText] = splitFirstWord(arguments);
    expectArgument("key", sequenceText, "a PATH and a SEQUENCE");
    const QKeySequence sequence = QKeySequence::fromString(QString::fromStdString(sequenceText));
    // Text that Qt cannot parse may give an unknown key instead of an empty sequence, so both are
    // tested; the emptiness test comes first because it guards the index.
    if (sequence.isEmpty() || sequence[0] == QKeyCombination(Qt::Key_unknown)) {
        throw CommandError("no key sequence '" + sequenceText + "'");
    }
    QWidget& view = viewAt(path);
    if (!view.isVisible() || !view.isEnabled()) {
        throw CommandError("the view at path '" + path + "' takes no keys");
    }
    // As the keyboard sends them: the shortcuts see them first (Ctrl+Q is the Quit item's).
    afterAnswer(view, [view = QPointer<QWidget>(&view), sequence] {
        // The view may be destroyed between the answer and this turn; the pointer is then null and
        // the keys are dropped.
        if (view) {
            view->activateWindow();
            QTest::keySequence(view.data(), sequence);
        }
    });
    return "ok";
}

} // namespace vestril::uidriver
