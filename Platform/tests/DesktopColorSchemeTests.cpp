/*
 * Feeds hand-made D-Bus replies to the colour-scheme parser and compares the outcome, then runs
 * the real look-up on a bus without a portal.
 */
#include "Platform/Appearance/DesktopColorScheme.h"

#include <QDBusVariant>
#include <QString>

#include <gtest/gtest.h>

#include <optional>

namespace vestril::platform {
namespace {

// Each call adds one variant layer, so nesting two calls gives the doubly wrapped form.
QVariant wrapped(const QVariant& value) {
    return QVariant::fromValue(QDBusVariant(value));
}

TEST(DesktopColorScheme, ReadsTheNumberInsideTheVariantsOfTheReply) {
    struct Case {
        const char* what;
        QVariant reply;
        std::optional<ColorScheme> expected;
    };
    // The literals are unsigned to give the QVariant an unsigned type. A 0 must come out as
    // noPreference, while 7, a text or an empty reply must come out as nullopt, so "no wish" stays
    // distinct from "not readable".
    const Case cases[] = {
        {"dark, wrapped once", wrapped(QVariant(1u)), ColorScheme::preferDark},
        {"light, wrapped twice as older portals answer", wrapped(wrapped(QVariant(2u))),
         ColorScheme::preferLight},
        {"no preference", wrapped(QVariant(0u)), ColorScheme::noPreference},
        {"a bare number", QVariant(1u), ColorScheme::preferDark},
        {"a number the portal does not define", wrapped(QVariant(7u)), std::nullopt},
        {"a text", wrapped(QVariant(QStringLiteral("dark"))), std::nullopt},
        {"nothing", QVariant(), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(colorSchemeFromReply(c.reply), c.expected) << c.what;
    }
}

TEST(DesktopColorScheme, ABusWithoutAPortalGivesNone) {
    // The tests run on a bus of their own, where no portal lives.
    EXPECT_EQ(readDesktopColorScheme(), std::nullopt);
}

} // namespace
} // namespace vestril::platform
