/*
 * Feeds hand-made key events to the force quit key monitor, first through its static match rule
 * and then through its event filter. The rule is checked as a table of configured text, pressed
 * key and modifiers. The filter test counts the calls of the termination callback and changes the
 * configured text between presses.
 */
#include "Application/App/ForceQuitKeyMonitor.h"
#include "Application/tests/LogRecorder.h"
#include "Application/tests/TestApplication.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QWidget>

namespace vestril::app {
namespace {

constexpr auto allFour = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier;

TEST(ForceQuitKeyMonitorTest, MatchesTheFourModifiersWithTheKeyWhateverItsCase) {
    struct Row {
        const char* configured;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool matches;
    };
    // "QQ" matches a single press of Q, so the configured text is not compared as a whole. The
    // keypad flag is ignored, while a missing Shift refuses the press and an empty text matches no
    // key.
    const std::vector<Row> rows{
        {"q", Qt::Key_Q, allFour, true},
        {"Q", Qt::Key_Q, allFour, true},
        {"QQ", Qt::Key_Q, allFour, true},
        {"K", Qt::Key_Q, allFour, false},
        {"q", Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier, false},
        {"q", Qt::Key_Q, allFour | Qt::KeypadModifier, true},
        {"1", Qt::Key_1, allFour, true},
        {"q", Qt::Key_F1, allFour, false},
        {"", Qt::Key_Q, allFour, false},
    };
    for (const auto& row : rows) {
        const QKeyEvent event(QEvent::KeyPress, row.key, row.modifiers);
        EXPECT_EQ(ForceQuitKeyMonitor::matches(row.configured, event), row.matches)
            << row.configured << " " << row.key << " " << row.modifiers.toInt();
    }
}

TEST(ForceQuitKeyMonitorTest, AMatchIsLoggedConsumedAndTerminates) {
    test::guiApplication();
    int terminations = 0;
    std::string configured = "f";
    // Both lambdas hold references to the locals above, so a later assignment to configured
    // reaches the monitor without building a new one.
    ForceQuitKeyMonitor monitor([&] { return configured; }, [&] { ++terminations; });
    QWidget target;
    test::LogRecorder recorder;

    QKeyEvent other(QEvent::KeyPress, Qt::Key_G, allFour);
    EXPECT_FALSE(monitor.eventFilter(&target, &other));
    QKeyEvent match(QEvent::KeyPress, Qt::Key_F, allFour);
    EXPECT_TRUE(monitor.eventFilter(&target, &match));
    EXPECT_EQ(terminations, 1);
    // The key is read at every press.
    configured = "g";
    EXPECT_TRUE(monitor.eventFilter(&target, &other));
    EXPECT_EQ(terminations, 2);
    // Only the first entry is compared; how many entries the two matches leave is not checked.
    EXPECT_EQ(
        recorder.entries().front(),
        (test::LogRecorder::Entry{platform::LogLevel::info,
                                  "Force quit shortcut detected. Forcing the application termination"}));
}

} // namespace
} // namespace vestril::app
