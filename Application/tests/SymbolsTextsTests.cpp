/*
 * Checks the two lookups the views depend on: symbols by name and texts by key. They report a miss
 * differently: an unknown symbol yields no image, while an unknown key yields the key itself.
 */
#include "Application/Core/LocalizedTexts.h"
#include "Application/Extensions/Symbols.h"
#include "Application/tests/WidgetApplication.h"

#include <gtest/gtest.h>

#include <string>

namespace vestril::app {
namespace {

TEST(Symbols, EveryNamedSymbolIsOneColourOnTransparency) {
    test::widgetApplication();
    for (const char* name : {"info.circle", "checkmark.circle", "xmark.circle", "circle.dashed",
                             "chevron.compact.forward", "chevron.compact.backward", "MenuBarIcon"}) {
        const auto image = symbolImage(name, 32);
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(image->size(), QSize(32, 32)) << name;
        int drawn = 0;
        int transparent = 0;
        for (int y = 0; y < image->height(); ++y) {
            for (int x = 0; x < image->width(); ++x) {
                const QColor pixel = image->pixelColor(x, y);
                // Only pixels with some opacity are checked for colour, because the colour of a
                // fully transparent pixel is never seen.
                if (pixel.alpha() == 0) {
                    ++transparent;
                } else {
                    ++drawn;
                    // Channels cannot be negative, so the sum is zero only if all three are. Soft
                    // edges must be black too and differ in opacity alone, which lets a tint
                    // colour the whole shape.
                    EXPECT_EQ(pixel.red() + pixel.green() + pixel.blue(), 0)
                        << name << " is drawn in black only";
                }
            }
        }
        // Both counts are needed: an empty image would pass the colour check without a single
        // comparison, and a solid black square would pass it as well.
        EXPECT_GT(drawn, 0) << name;
        EXPECT_GT(transparent, 0) << name;
    }
    EXPECT_EQ(symbolImage("star.fill"), std::nullopt) << "a symbol the application does not ship";
    // The name is not treated as a path, so it cannot reach another image. The next line shows
    // that a size of zero also yields no image.
    EXPECT_EQ(symbolImage("../AppIcon.png"), std::nullopt);
    EXPECT_EQ(symbolImage("info.circle", 0), std::nullopt);
}

TEST(LocalizedTexts, EveryKeyTheViewsNameHasAText) {
    for (const char* key :
         {"navigation.buttons.next", "navigation.buttons.previous", "navigation.buttons.quit",
          "navigation.buttons.ok", "general.alerts.wait-for-complete-installation-before-quitting.title",
          "general.alerts.wait-for-mandatory-files-before-quitting.title",
          "components.alerts.wait-for-complete-installation-before-transitionning.title",
          "components.alerts.wait-for-complete-actions-before-quitting.title"}) {
        const std::string text = localizedText(key);
        EXPECT_FALSE(text.empty()) << key;
        // This is the check that notices a missing text: the lookup would return the key, which is
        // not empty and so passes the line before.
        EXPECT_NE(text, key) << key;
    }
    EXPECT_EQ(localizedText("navigation.buttons.next"), "Next");
    EXPECT_EQ(localizedText("navigation.buttons.cancel"), "navigation.buttons.cancel") << "no text: the key";
}

} // namespace
} // namespace vestril::app
