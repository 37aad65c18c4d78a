/*
 * Checks how a configurable button takes its title, tint and bezel from its style, and how its
 * colours follow the appearance. The tests force the shared desktop appearance to dark or light
 * and then read the palette of a simple button or the pixels of an info button's symbol, with no
 * call to the button in between. The forced appearance is global to the process, so the fixture
 * lifts it after each test.
 */
#include "Application/UI/Appearance.h"
#include "Application/UI/StyleConfigurableButton.h"
#include "Application/UI/SystemColors.h"
#include "Application/tests/WidgetApplication.h"

#include <gtest/gtest.h>

#include <optional>

namespace vestril::app {
namespace {

using Style = StyleConfigurableButton::Style;
using Bezel = StyleConfigurableButton::BezelStyle;

// The first colour is for the dark appearance, the second for the light one. Either may be absent,
// as a test below shows.
const Color redInDarkBlueInLight(QColor(255, 0, 0), QColor(0, 0, 255));

// The colour of the symbol: that of its most opaque pixel, without the opacity.
QColor symbolColor(const QImage& image) {
    // Starting from zero opacity means that a fully transparent image yields black. The comparison
    // is strict, so the first of several equally opaque pixels is kept.
    QColor best(0, 0, 0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > best.alpha())
                best = pixel;
        }
    }
    // The opacity is dropped because QColor's comparison includes alpha, and the expected colours
    // are opaque.
    return QColor(best.red(), best.green(), best.blue());
}

// A colour laid over the black of the symbol, as the tinting lays it (source-atop).
QColor overBlack(const QColor& color) {
    // Over opaque black the lower layer adds nothing, so each channel is just scaled by the
    // opacity: white at 0.25 gives 63.75, rounded to 64.
    return QColor(qRound(color.red() * color.alphaF()), qRound(color.green() * color.alphaF()),
                  qRound(color.blue() * color.alphaF()));
}

class StyleConfigurableButtonTest : public testing::Test {
protected:
    // Qt needs an application object before the first widget is created.
    void SetUp() override { test::widgetApplication(); }
    void TearDown() override { Appearance::desktop().force(std::nullopt); }
};

TEST_F(StyleConfigurableButtonTest, SimpleWithoutTintKeepsTheToolkitsColours) {
    // An untouched button supplies the expected colour, which depends on the platform's style and
    // cannot be written down here.
    const QPushButton plain;
    int clicks = 0;
    StyleConfigurableButton button(Style::simple, QStringLiteral("Next"), std::nullopt,
                                   [&clicks] { ++clicks; });
    button.show();
    EXPECT_EQ(button.text(), QStringLiteral("Next"));
    EXPECT_EQ(button.bezelStyle(), Bezel::rounded);
    EXPECT_TRUE(button.isBordered());
    EXPECT_TRUE(button.image().isNull());
    Appearance::desktop().force(true);
    EXPECT_EQ(button.palette().color(QPalette::ButtonText), plain.palette().color(QPalette::ButtonText));
    button.click();
    EXPECT_EQ(clicks, 1) << "the action runs on a click";
}

TEST_F(StyleConfigurableButtonTest, SimpleWithTintFollowsTheAppearance) {
    Appearance::desktop().force(true);
    StyleConfigurableButton button(Style::simple, QStringLiteral("Next"), redInDarkBlueInLight, {});
    EXPECT_EQ(button.palette().color(QPalette::ButtonText), QColor(255, 0, 0));
    Appearance::desktop().force(false);
    EXPECT_EQ(button.palette().color(QPalette::ButtonText), QColor(0, 0, 255));
    button.setText(QStringLiteral("Quit"));
    // Forces the appearance that is already in place, so that a repeated update is shown to leave
    // the new title and the tint alone.
    Appearance::desktop().force(false);
    EXPECT_EQ(button.text(), QStringLiteral("Quit"));
    EXPECT_EQ(button.palette().color(QPalette::ButtonText), QColor(0, 0, 255))
        << "a new title keeps the tint";
    Appearance::desktop().force(true);
    // Created while the appearance is dark, for which this tint has no colour. The later switch to
    // light must still apply the blue.
    StyleConfigurableButton lightOnly(Style::simple, QStringLiteral("Next"),
                                      Color(std::nullopt, QColor(0, 0, 255)), {});
    const QPushButton plain;
    EXPECT_EQ(lightOnly.palette().color(QPalette::ButtonText), plain.palette().color(QPalette::ButtonText))
        << "no variant for the appearance: left alone";
    Appearance::desktop().force(false);
    EXPECT_EQ(lightOnly.palette().color(QPalette::ButtonText), QColor(0, 0, 255));
}

TEST_F(StyleConfigurableButtonTest, InfoShowsTheTintedSymbolAndNoTitle) {
    struct Case {
        const char* what;
        std::optional<Color> tint;
        QColor dark;
        QColor light;
    };
    // Without a tint, the dark label colour is expected in both appearances: it is resolved once,
    // while dark is forced, and does not follow the later switch. A given tint does follow it.
    const Case cases[] = {
        {"no tint: the tertiary label colour of its set-up", std::nullopt,
         overBlack(systemColor(SystemColor::tertiaryLabel, true)),
         overBlack(systemColor(SystemColor::tertiaryLabel, true))},
        {"a tint: the variant of each appearance", redInDarkBlueInLight, QColor(255, 0, 0),
         QColor(0, 0, 255)},
    };
    for (const auto& c : cases) {
        // Must come before the button is built, since the case without a tint keeps the colour of
        // this moment.
        Appearance::desktop().force(true);
        StyleConfigurableButton button(Style::info, QStringLiteral("ignored"), c.tint, {});
        button.show();
        EXPECT_TRUE(button.text().isEmpty()) << c.what;
        EXPECT_EQ(button.bezelStyle(), Bezel::circular) << c.what;
        EXPECT_FALSE(button.isBordered()) << c.what;
        EXPECT_FALSE(button.autoFillBackground()) << c.what;
        // Stops here if there is no image, because the pixel checks below would otherwise compare
        // a meaningless black.
        ASSERT_FALSE(button.image().isNull()) << c.what;
        EXPECT_FALSE(button.icon().isNull()) << c.what;
        EXPECT_EQ(symbolColor(button.image()), c.dark) << c.what;
        Appearance::desktop().force(false);
        EXPECT_EQ(symbolColor(button.image()), c.light) << c.what;
    }
}

} // namespace
} // namespace vestril::app
