/*
 * Checks how a colour entry of the configuration becomes a pair of dark and light colours, and how
 * the application decides which of the two applies. The colour rows go from XML through the
 * configuration loader into a Color, whose channels and logged warnings are then compared. The
 * appearance tests either give an Appearance a desktop reader of their own and count its calls, or
 * force the shared Appearance::desktop() and look at widgets, painted pixels and the style.
 * Because that instance outlives a test, the fixture releases it after each one.
 */
#include "Application/UI/Appearance.h"
#include "Application/UI/Color.h"
#include "Application/UI/ModeAdaptiveView.h"
#include "Application/UI/SystemColors.h"
#include "Application/tests/LogRecorder.h"
#include "Application/tests/WidgetApplication.h"
#include "Configuration/Sections/Configuration.h"
#include "Foundation/tests/CaseNames.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace vestril::app {
namespace {

using platform::ColorScheme;

// The tail of the warning. A row puts in front of it the name the warning must give: the path of
// the entry, or the name of the style the text came from.
const std::string deprecation = ". Specifying the alpha inside the color hexa String is deprecated and will "
                                "be removed in a future release";

// Red, green, blue (0-255) and the opacity.
struct Rgba {
    int red;
    int green;
    int blue;
    double alpha;
};

// The ASSERT leaves this helper alone, not the calling test, so after a missing dark colour the
// light one is still compared.
void expectColor(const std::optional<QColor>& color, const Rgba& expected, const char* what) {
    ASSERT_TRUE(color) << what;
    EXPECT_EQ(color->red(), expected.red) << what;
    EXPECT_EQ(color->green(), expected.green) << what;
    EXPECT_EQ(color->blue(), expected.blue) << what;
    // The opacity is compared with a tolerance because QColor stores it as an integer. The
    // tolerance is still tight enough to notice rounding to 8 bits: 0.5 would become 128/255,
    // about 0.502, which is off by 0.002.
    EXPECT_NEAR(color->alphaF(), expected.alpha, 1e-4) << what;
}

struct ColorRow {
    const char* what;
    // The value of "NextButtonTextColor" in "Navigation".
    std::string colorXml;
    Rgba dark;
    Rgba light;
    // The full messages in the order they are logged; empty when neither text carries an alpha.
    std::vector<std::string> warnings;
};

// A style for the rows to refer to. Its dark text ends in 80, which is 128 of 255, so using it
// gives one warning; its light text has no alpha and takes 0.7 from AlphaLight.
const std::string colorStyles = "<key>ColorStyles</key><dict>"
                                "<key>Ink</key><dict><key>DarkMode</key><string>#FFFFFF80</string>"
                                "<key>LightMode</key><string>#101010</string>"
                                "<key>AlphaLight</key><real>0.7</real></dict>"
                                "</dict>";

// Named by its description in the test list.
void PrintTo(const ColorRow& row, std::ostream* out) {
    *out << row.what;
}

class ColorPair : public testing::TestWithParam<ColorRow> {};

TEST_P(ColorPair, BuildsBothVariantsAndWarnsOfEachAlphaInTheText) {
    const ColorRow& row = GetParam();
    const auto loaded = test::loadEntries(
        colorStyles + "<key>Navigation</key><dict><key>NextButtonTextColor</key>" + row.colorXml + "</dict>");
    // Both ASSERTs guard the dereferences that follow them: a file that fails to load, or an entry
    // without a value, ends the row here.
    ASSERT_TRUE(loaded);
    const auto item = loaded->configuration().navigation.nextButtonTextColor->wrappedValue();
    ASSERT_TRUE(item);
    // Created after the load, so that the entries compared below are those logged while the Color
    // is built.
    test::LogRecorder recorder;
    const Color color(*item);
    expectColor(color.darkMode, row.dark, row.what);
    expectColor(color.lightMode, row.light, row.what);
    std::vector<std::string> warnings;
    for (const auto& [level, message] : recorder.entries()) {
        EXPECT_EQ(level, platform::LogLevel::warning) << row.what;
        warnings.push_back(message);
    }
    // Comparing whole vectors checks number and order too: a row with an alpha in both texts must
    // log the same message twice.
    EXPECT_EQ(warnings, row.warnings) << row.what;
}

// The expected opacity follows from where the alpha stands. In the second row the text #00FF0080
// gives 0x80 = 128, so 128/255 and not the 0.2 of AlphaDark, while #0000FF has no alpha and takes
// 0.4. An alpha of ff warns as well, although it changes nothing. In the last row the entry's own
// AlphaLight of 0.25 replaces the style's 0.7, and the warning names the entry instead of the
// style.
INSTANTIATE_TEST_SUITE_P(
    Rows, ColorPair,
    testing::Values(
        ColorRow{
            "pure red with the two opacities",
            "<dict><key>DarkMode</key><string>#FF0000</string><key>LightMode</key><string>#FF0000</string>"
            "<key>AlphaDark</key><real>0.5</real><key>AlphaLight</key><real>1.0</real></dict>",
            {255, 0, 0, 0.5},
            {255, 0, 0, 1.0},
            {}},
        ColorRow{
            "an alpha in the dark text wins over AlphaDark; the light one keeps AlphaLight",
            "<dict><key>DarkMode</key><string>#00FF0080</string><key>LightMode</key><string>#0000FF</string>"
            "<key>AlphaDark</key><real>0.2</real><key>AlphaLight</key><real>0.4</real></dict>",
            {0, 255, 0, 128 / 255.0},
            {0, 0, 255, 0.4},
            {"Navigation.NextButtonTextColor" + deprecation}},
        ColorRow{
            "an alpha in both texts warns twice",
            "<dict><key>DarkMode</key><string>#11223300</string><key>LightMode</key><string>#445566ff</"
            "string>"
            "</dict>",
            {0x11, 0x22, 0x33, 0.0},
            {0x44, 0x55, 0x66, 1.0},
            {"Navigation.NextButtonTextColor" + deprecation, "Navigation.NextButtonTextColor" + deprecation}},
        ColorRow{"a colour given by a style name names the style",
                 "<string>Ink</string>",
                 {255, 255, 255, 128 / 255.0},
                 {0x10, 0x10, 0x10, 0.7},
                 {"Ink" + deprecation}},
        ColorRow{"a dictionary completed from a style names its own path",
                 "<dict><key>Style</key><string>Ink</string><key>AlphaLight</key><real>0.25</real></dict>",
                 {255, 255, 255, 128 / 255.0},
                 {0x10, 0x10, 0x10, 0.25},
                 {"Navigation.NextButtonTextColor" + deprecation}}),
    testsupport::rowName);

class AppearanceTest : public testing::Test {
protected:
    // Releases the forced value on the shared instance; otherwise the next test would start with
    // the appearance this one left behind.
    void TearDown() override { Appearance::desktop().force(std::nullopt); }
};

TEST_F(AppearanceTest, AForcedAppearanceWinsOverTheDesktop) {
    std::optional<ColorScheme> desktop = ColorScheme::preferDark;
    int reads = 0;
    // The reader captures by reference, so the test can change the desktop's answer later and see
    // when it is asked again.
    Appearance appearance([&] {
        ++reads;
        return desktop;
    });
    EXPECT_TRUE(appearance.isDark()) << "the desktop prefers dark";
    appearance.force(false);
    EXPECT_FALSE(appearance.isDark());
    appearance.force(true);
    desktop = ColorScheme::preferLight;
    // The refresh reads the desktop although the appearance is forced: the new answer is kept but
    // stays hidden until the force is released.
    appearance.refresh();
    EXPECT_TRUE(appearance.isDark()) << "still forced";
    appearance.force(std::nullopt);
    EXPECT_FALSE(appearance.isDark()) << "the desktop decides again, as read at the refresh";
    // The first isDark() made one read and refresh() the other; forcing and releasing made none.
    EXPECT_EQ(reads, 2) << "read once, then at the refresh";
}

// Read ahead on a worker at launch: the desktop is asked once, never while the appearance is
// forced, and the first test of darkness takes the answer read ahead, waiting for it if need be.
TEST_F(AppearanceTest, ThePreferenceReadAheadIsTheOneTheFirstTestTakes) {
    struct Case {
        const char* name;
        std::optional<bool> forced;
        bool readBefore;
        // How many times readDesktopPreferenceAhead() itself must ask the desktop, not counting
        // reads before or after it.
        int readsAhead;
    };
    // Traced by reads before, during and after the call: "unread" gives 0, 1, 0; "forced" gives 0,
    // 0, 1, since the read is put off until the force is released; "read already" gives 1, 0, 0.
    // The sum is 1 in each case.
    for (const Case& c : {Case{"unread", std::nullopt, false, 1}, Case{"forced", false, false, 0},
                          Case{"read already", std::nullopt, true, 0}}) {
        std::atomic<int> reads = 0;
        Appearance appearance([&reads] {
            ++reads;
            return std::optional(ColorScheme::preferDark);
        });
        appearance.force(c.forced);
        if (c.readBefore) {
            EXPECT_TRUE(appearance.isDark()) << c.name;
        }
        const int before = reads;
        appearance.readDesktopPreferenceAhead();
        // Checked straight after the call, so the read has to be finished when
        // readDesktopPreferenceAhead() returns; moving it to a worker is left to the caller.
        EXPECT_EQ(reads - before, c.readsAhead) << c.name;
        appearance.force(std::nullopt);
        EXPECT_TRUE(appearance.isDark()) << c.name;
        EXPECT_EQ(reads, 1) << c.name << ": the desktop is asked once in all";
    }

    // Atomic because the reader runs on the worker here while the test's thread uses the counter
    // too.
    std::atomic<int> reads = 0;
    Appearance slow([&reads] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ++reads;
        return std::optional(ColorScheme::preferDark);
    });
    // Declared after the counter and the appearance, so the thread, which joins when destroyed,
    // ends before the objects it uses go away.
    std::jthread ahead([&slow] { slow.readDesktopPreferenceAhead(); });
    // Gives the worker time to enter its 50 ms read, so that isDark() is called while the answer
    // is still under way.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(slow.isDark()) << "waits for the answer read ahead";
    ahead.join();
    EXPECT_EQ(reads, 1);
}

TEST_F(AppearanceTest, WithoutADesktopPreferenceThePaletteDecides) {
    for (const std::optional<ColorScheme> scheme :
         {std::optional(ColorScheme::noPreference), std::optional<ColorScheme>()}) {
        Appearance appearance([scheme] { return scheme; });
        // The palette depends on the machine running the test, so the expected answer is worked
        // out from it: a window colour with a lightness under 128 counts as dark.
        const bool darkPalette = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
        EXPECT_EQ(appearance.isDark(), darkPalette);
        const QPalette original = QGuiApplication::palette();
        QPalette dark = original;
        dark.setColor(QPalette::Window, QColor(20, 20, 20));
        QGuiApplication::setPalette(dark);
        // No refresh comes before this, so the palette has to be looked at again on the call and
        // not remembered from the one above. The new window colour has a lightness of 20.
        EXPECT_TRUE(appearance.isDark());
        // The palette belongs to the whole application; without this the second round and later
        // tests would start from the dark one.
        QGuiApplication::setPalette(original);
    }
}

// Counts the appearance changes it is told about.
class CountingWidget : public QWidget {
public:
    int changes = 0;

protected:
    // The event is counted and then still passed to QWidget, so the widget otherwise behaves as
    // usual.
    bool event(QEvent* event) override {
        if (event->type() == Appearance::changeEventType())
            ++changes;
        return QWidget::event(event);
    }
};

TEST_F(AppearanceTest, EveryWidgetIsToldOfAForcedChangeAndColoursFollow) {
    CountingWidget widget;
    const Color pair(QColor(Qt::red), QColor(Qt::blue));
    Appearance::desktop().force(true);
    // Checked without running the event loop: the widget, which was never shown, must have been
    // told by the time force() returns.
    EXPECT_EQ(widget.changes, 1);
    EXPECT_EQ(pair.forCurrentAppearance(), QColor(Qt::red));
    // Without a second argument systemColor() follows the current appearance, so it must equal the
    // colour asked for explicitly as dark.
    EXPECT_EQ(systemColor(SystemColor::windowBackground), systemColor(SystemColor::windowBackground, true));
    Appearance::desktop().force(false);
    EXPECT_EQ(widget.changes, 2);
    EXPECT_EQ(pair.forCurrentAppearance(), QColor(Qt::blue));
    EXPECT_EQ(Color(std::nullopt, QColor(Qt::blue)).forAppearance(true), std::nullopt)
        << "a missing variant is no colour";
}

TEST_F(AppearanceTest, TheAdaptiveViewsPaintWhatTheAppearanceAsks) {
    ModeAdaptiveView view;
    view.resize(40, 30);
    // Covers the left half of the 40 point wide view, so x = 10 is read through the scroll view
    // and x = 30 from the view itself.
    auto* scroll = new NonVibrantScrollView(&view);
    scroll->setGeometry(0, 0, 20, 30);
    for (const bool dark : {true, false}) {
        Appearance::desktop().force(dark);
        const QImage picture = view.grab().toImage();
        const QColor background = systemColor(SystemColor::windowBackground, dark);
        EXPECT_EQ(picture.pixelColor(30, 15), background) << "the window background, dark " << dark;
        EXPECT_EQ(picture.pixelColor(10, 15), background) << "seen through the scroll view, dark " << dark;
    }
}

TEST_F(AppearanceTest, TheApplicationsStyleIsFusionWithFusionsOwnExtensionArrowsAndMediaControls) {
    Appearance::desktop().applyToApplication();
    // The factory hands over ownership, so the reference style is held in a unique_ptr. It is a
    // fresh Fusion, untouched by the application's own changes.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_NE(fusion, nullptr);
    QStyle* style = QApplication::style();
    EXPECT_EQ(style->standardPalette(), fusion->standardPalette());
    for (const auto icon :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
          QStyle::SP_MediaPlay, QStyle::SP_MediaPause}) {
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            QStyleOption option;
            option.direction = direction;
            for (const int size : {8, 16, 24, 32}) {
                const QImage ours = style->standardIcon(icon, &option).pixmap(size).toImage();
                // Needed besides the comparison below, since two null images would count as equal.
                EXPECT_FALSE(ours.isNull()) << "icon " << icon << ", size " << size;
                EXPECT_EQ(ours, fusion->standardIcon(icon, &option).pixmap(size).toImage())
                    << "icon " << icon << ", direction " << direction << ", size " << size;
            }
        }
    }
    Appearance::desktop().applyToApplication();
    // QApplication deletes the old style when another is set, so replacing it here would leave
    // pointers such as this one dangling.
    EXPECT_EQ(QApplication::style(), style) << "applied again, the style is kept";
}

} // namespace

} // namespace vestril::app
