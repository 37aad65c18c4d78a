/*
 * Covers the force quit shortcut from its parts up to the installed event filter: the comparison
 * of characters and modifiers, the character taken from a key event, and the reaction to a press.
 * Configurations are built as property list bytes, go through the real loader and are put into a
 * CurrentConfiguration. The filter is called directly instead of posting events, so each return
 * value shows whether that event was consumed.
 */
#include "Application/Manager/ForceQuitShortcut.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Application/tests/LogRecorder.h"
#include "Application/tests/TestApplication.h"
#include "Configuration/Loading/LoadConfiguration.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace vestril::app {
namespace {

const Qt::KeyboardModifiers allFour =
    Qt::MetaModifier | Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;

// The enabled argument becomes the name of an element, so it has to be "true" or "false": "true"
// yields <true/>. The key is pasted in unescaped and must not hold XML markup characters.
std::shared_ptr<const config::LoadedConfiguration> withShortcut(const std::string& enabled,
                                                                const std::string& key) {
    auto loaded = config::loadConfigurationFromBytes(
        "<plist version=\"1.0\"><dict>"
        "<key>Window</key><dict><key>OnScreen</key><string>MenuBar</string></dict>"
        "<key>MenuBarSlide</key><dict><key>Containers</key><array/></dict>"
        "<key>AppTermination</key><dict><key>ForceQuitShortcutIsEnabled</key><" +
        enabled + "/><key>ForceQuitShortcutKey</key><string>" + key + "</string></dict></dict></plist>");
    // A load failure is recorded with its description, but the helper still returns, giving a null
    // configuration to the caller.
    if (!loaded)
        ADD_FAILURE() << loaded.error().description();
    return loaded ? *loaded : nullptr;
}

TEST(ForceQuitShortcutTest, AllFourModifiersAndTheSameCharactersWhateverTheirCase) {
    // The matching rows fit a comparison of the characters as a set without case: "QQ" and "q"
    // both come down to q, and "ab" and "BA" to a and b, so order and repetition do not count. Two
    // empty texts are equal and still give no match. Each of the four modifiers is taken away
    // once, so a rule that forgot one of them would fail its row.
    const struct {
        const char* configured;
        Qt::KeyboardModifiers modifiers;
        const char* typed;
        bool matches;
    } rows[] = {
        {"q", allFour, "Q", true},
        {"Q", allFour, "q", true},
        {"QQ", allFour, "q", true},
        {"ab", allFour, "BA", true},
        {"q", allFour | Qt::KeypadModifier, "Q", true},
        {"q", allFour & ~Qt::KeyboardModifiers(Qt::ShiftModifier), "Q", false},
        {"q", allFour & ~Qt::KeyboardModifiers(Qt::MetaModifier), "Q", false},
        {"q", allFour & ~Qt::KeyboardModifiers(Qt::AltModifier), "Q", false},
        {"q", allFour & ~Qt::KeyboardModifiers(Qt::ControlModifier), "Q", false},
        {"F", allFour, "Q", false},
        {"q", allFour, "", false},
        {"", allFour, "", false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(isForceQuitShortcut(QString::fromUtf8(row.configured), row.modifiers,
                                      QString::fromUtf8(row.typed)),
                  row.matches)
            << row.configured << " " << row.typed << " " << row.modifiers.toInt();
    }
}

TEST(ForceQuitShortcutTest, TheCharacterOfAKeyWithoutItsModifiers) {
    // With Control held, the text of the event is the control character U+0011 and not a letter,
    // so the expected "Q" has to come from the key code. The next event has no text at all and
    // still gives "5", whereas a function key stands for no character and gives an empty string.
    EXPECT_EQ(charactersIgnoringModifiers(
                  QKeyEvent(QEvent::KeyPress, Qt::Key_Q, allFour, QStringLiteral("\u0011"))),
              QStringLiteral("Q"));
    EXPECT_EQ(charactersIgnoringModifiers(QKeyEvent(QEvent::KeyPress, Qt::Key_5, allFour)),
              QStringLiteral("5"));
    EXPECT_EQ(charactersIgnoringModifiers(QKeyEvent(QEvent::KeyPress, Qt::Key_F1, allFour)), QString());
}

TEST(ForceQuitShortcutTest, TerminatesOnTheConfiguredKeyReadAtEveryPress) {
    CurrentConfiguration current;
    // The configuration must be in place before the install call, which decides by it whether
    // there is a shortcut at all.
    current.replace(withShortcut("true", "q"));
    int terminations = 0;
    auto shortcut = ForceQuitShortcut::installIfEnabled(test::guiApplication(), current,
                                                        [&terminations] { ++terminations; });
    // Stops the test here, because the pointer is dereferenced from now on.
    ASSERT_NE(shortcut, nullptr);
    test::LogRecorder recorder;

    QKeyEvent withoutShift(QEvent::KeyPress, Qt::Key_Q, allFour & ~Qt::KeyboardModifiers(Qt::ShiftModifier));
    EXPECT_FALSE(shortcut->eventFilter(nullptr, &withoutShift));
    // The right keys on a release do not count, so pressing and letting go terminates once and not
    // twice.
    QKeyEvent released(QEvent::KeyRelease, Qt::Key_Q, allFour);
    EXPECT_FALSE(shortcut->eventFilter(nullptr, &released));
    EXPECT_EQ(terminations, 0);

    QKeyEvent pressed(QEvent::KeyPress, Qt::Key_Q, allFour);
    EXPECT_TRUE(shortcut->eventFilter(nullptr, &pressed)) << "the matching press is consumed";
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(recorder.entries(),
              (std::vector<test::LogRecorder::Entry>{
                  {platform::LogLevel::info,
                   "Force quit shortcut detected. Forcing the application termination"}}));

    // A reload changes the key at once.
    current.replace(withShortcut("true", "w"));
    // The very event that matched before is refused now, which shows that the filter kept no copy
    // of the key it was installed with.
    EXPECT_FALSE(shortcut->eventFilter(nullptr, &pressed));
    QKeyEvent pressedW(QEvent::KeyPress, Qt::Key_W, allFour);
    EXPECT_TRUE(shortcut->eventFilter(nullptr, &pressedW));
    EXPECT_EQ(terminations, 2);
}

TEST(ForceQuitShortcutTest, NothingIsInstalledWhenTheShortcutIsDisabled) {
    CurrentConfiguration current;
    current.replace(withShortcut("false", "q"));
    EXPECT_EQ(ForceQuitShortcut::installIfEnabled(test::guiApplication(), current, [] {}), nullptr);
}

} // namespace
} // namespace vestril::app
