/*
 * Checks how a font item of the configuration becomes a Qt font, and how text fields and text
 * views take on such a style. The rules are tested on fontOf and completedStyle directly; the
 * widget tests build items with the helpers below, force the desktop's appearance, and read font,
 * palette and layout back. A text view is styled only when pending events are processed, so its
 * tests look before and after that point. The forced appearance is shared by the whole program and
 * is lifted after each widget test. The last tests run FontPreloading beside the measuring of
 * text, and end it early.
 */
#include "Application/UI/Appearance.h"
#include "Application/UI/FontPreloading.h"
#include "Application/UI/Fonts.h"
#include "Application/UI/StyleConfigurableTextField.h"
#include "Application/UI/StyledTextView.h"
#include "Application/UI/SystemColors.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Application/tests/WidgetApplication.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vestril::app {
namespace {

using Weight = config::FontSystemFontWeight;

// A family this machine has installed, whichever it is.
std::string installedFamily() {
    // Qt's font database needs the application object, so that is made first.
    test::widgetApplication();
    const QStringList families = QFontDatabase::families();
    // Empty on a machine without fonts, which TheRulesMapToTheFontsOfThisMachine turns into a
    // failure of its own before it builds its cases.
    return families.isEmpty() ? std::string() : families.constFirst().toStdString();
}

// Sets only what is given. A value left out stays unset, which the rules treat differently from
// any value written: a missing size, for one, becomes the system size.
config::FontItem fontWith(std::optional<std::string> name, std::optional<double> size,
                          std::optional<Weight> weight) {
    config::FontItem font;
    if (name)
        font.name->setValue(name);
    if (size)
        font.size->setValue(size);
    if (weight)
        font.systemFontWeight->setValue(weight);
    return font;
}

// Dark comes first. The tests below use red for dark and blue for light, so the colour read back
// tells which variant is in use.
config::ColorItem colorItem(const char* dark, const char* light) {
    config::ColorItem color;
    color.darkMode->setValue(config::ColorSpecification::fromHexString(dark, "test"));
    color.lightMode->setValue(config::ColorSpecification::fromHexString(light, "test"));
    return color;
}

TEST(Fonts, TheRulesMapToTheFontsOfThisMachine) {
    const std::string family = installedFamily();
    ASSERT_FALSE(family.empty()) << "no font installed";
    // Read from the running application and not written down, so the cases hold whatever font the
    // machine uses.
    const QString systemFamily = QGuiApplication::font().family();
    // A case without a family expects no font at all; its size and weight are then not looked at.
    struct Case {
        const char* what;
        config::FontItem font;
        std::optional<QString> family;
        double pointSize;
        QFont::Weight weight;
    };
    const Case cases[] = {
        {"size only: the system font of 18 points, regular", fontWith(std::nullopt, 18.0, std::nullopt),
         systemFamily, 18.0, QFont::Normal},
        {"weight only: the system font at the system size, light",
         fontWith(std::nullopt, std::nullopt, Weight::light), systemFamily, systemFontSize, QFont::Light},
        {"an installed family: that font at the system size", fontWith(family, std::nullopt, std::nullopt),
         QString::fromStdString(family), systemFontSize, QFont::Normal},
        {"an installed family with a weight and no size: the weight is ignored",
         fontWith(family, std::nullopt, Weight::bold), QString::fromStdString(family), systemFontSize,
         QFont::Normal},
        {"an installed family at a size", fontWith(family, 24.0, std::nullopt),
         QString::fromStdString(family), 24.0, QFont::Normal},
        {"a family that is not installed: no font", fontWith("Vestril No Such Family", 24.0, std::nullopt),
         std::nullopt, 0, QFont::Normal},
        {"nothing asked: no font", fontWith(std::nullopt, std::nullopt, std::nullopt), std::nullopt, 0,
         QFont::Normal},
    };
    for (const auto& c : cases) {
        const auto font = fontOf(c.font);
        ASSERT_EQ(font.has_value(), c.family.has_value()) << c.what;
        // Reached without a font only where none was expected, since the assertion before it has
        // compared the two. It also guards the dereferences that follow.
        if (!font)
            continue;
        EXPECT_EQ(font->family(), *c.family) << c.what;
        EXPECT_DOUBLE_EQ(font->pointSizeF(), c.pointSize) << c.what;
        EXPECT_EQ(font->weight(), c.weight) << c.what;
    }
}

TEST(Fonts, AnItemIsCompletedFromTheDefaultStyle) {
    config::FontItem defaultStyle = fontWith(installedFamily(), 12.0, std::nullopt);
    defaultStyle.color->setValue(colorItem("#FF0000", "#0000FF"));
    // Completion works value by value: the item's own size of 20 wins over the default's 12, while
    // the family and the colour, which the item lacks, come from the default.
    const auto completed = completedStyle(fontWith(std::nullopt, 20.0, std::nullopt), defaultStyle);
    ASSERT_TRUE(completed);
    const auto font = fontOf(*completed);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->family().toStdString(), installedFamily());
    EXPECT_DOUBLE_EQ(font->pointSizeF(), 20.0);
    EXPECT_TRUE(completed->color->rawValue()) << "the default's colour";

    EXPECT_EQ(completedStyle(std::nullopt, defaultStyle), defaultStyle) << "no item: the default itself";
    // With neither an item nor a default the result is empty, and not an item without values.
    EXPECT_EQ(completedStyle(std::nullopt, std::nullopt), std::nullopt);
}

class StyledText : public testing::Test {
protected:
    void SetUp() override { test::widgetApplication(); }
    // The appearance belongs to one object that outlives the test. Lifting the force here, which
    // happens even after a failed assertion, keeps the next test from starting in dark or light by
    // accident.
    void TearDown() override { Appearance::desktop().force(std::nullopt); }

    // No configuration loaded: the styles are read as written.
    CurrentConfiguration configuration;
};

TEST_F(StyledText, ATextFieldTakesItsStyleAndFollowsTheAppearance) {
    config::FontItem item = fontWith(std::nullopt, 18.0, Weight::bold);
    item.textAlignment->setValue(config::FontTextAlignment::center);
    item.color->setValue(colorItem("#FF0000", "#0000FF"));
    // Forced before the field is made, so its first colour is known to be the dark variant, red.
    Appearance::desktop().force(true);
    StyleConfigurableTextField field(QStringLiteral("Name"), item, std::nullopt, configuration);
    field.show();
    test::processPendingEvents();
    EXPECT_EQ(field.text(), QStringLiteral("Name"));
    EXPECT_DOUBLE_EQ(field.font().pointSizeF(), 18.0);
    EXPECT_EQ(field.font().weight(), QFont::Bold);
    // The mask leaves out the vertical part of the alignment, which the item says nothing about.
    EXPECT_EQ(field.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(field.palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(field.textInteractionFlags(), Qt::NoTextInteraction) << "neither selectable nor editable";

    QPalette outside = field.palette();
    outside.setColor(QPalette::WindowText, QColor(0, 255, 0));
    field.setPalette(outside);
    Appearance::desktop().force(false);
    EXPECT_EQ(field.palette().color(QPalette::WindowText), QColor(0, 0, 255))
        << "the light variant replaces the colour set from outside";
}

TEST_F(StyledText, ATextFieldWithoutStyleKeepsTheToolkitsLook) {
    // Serves as the reference, so the test does not depend on which font and colours the toolkit
    // has on this machine.
    const QLabel plain;
    StyleConfigurableTextField field(QStringLiteral("Name"), std::nullopt, std::nullopt, configuration);
    field.show();
    // Forced after the field is made: a change of appearance must not give a colour to a field
    // that has no style.
    Appearance::desktop().force(true);
    EXPECT_EQ(field.fontItem(), std::nullopt);
    EXPECT_EQ(field.font(), plain.font());
    EXPECT_EQ(field.palette().color(QPalette::WindowText), plain.palette().color(QPalette::WindowText));

    config::FontItem defaultStyle = fontWith(std::nullopt, 16.0, std::nullopt);
    StyleConfigurableTextField styled(QStringLiteral("Name"), std::nullopt, defaultStyle, configuration);
    EXPECT_DOUBLE_EQ(styled.font().pointSizeF(), 16.0) << "no item: the default style";
    StyleConfigurableTextField missing(QStringLiteral("Name"),
                                       fontWith("Vestril No Such Family", 30.0, std::nullopt), std::nullopt,
                                       configuration);
    EXPECT_EQ(missing.font(), plain.font()) << "a missing family keeps the field's font";
}

TEST_F(StyledText, ATextViewIsStyledOnceTheCallerIsDone) {
    config::FontItem item = fontWith(std::nullopt, 22.0, std::nullopt);
    item.color->setValue(colorItem("#FF0000", "#0000FF"));
    Appearance::desktop().force(false);
    std::unique_ptr<QTextEdit> view(makeStyledTextView(item, std::nullopt, configuration));
    // Kept for the bare view further down, which has to have this same font even after its events
    // are processed.
    const QFont unstyled = view->font();
    EXPECT_NE(view->font().pointSizeF(), 22.0) << "not styled yet";
    // The styling has been waiting for the event loop since the view was made, so this is the step
    // that applies it.
    test::processPendingEvents();
    EXPECT_DOUBLE_EQ(view->font().pointSizeF(), 22.0);
    EXPECT_EQ(view->palette().color(QPalette::Text), QColor(0, 0, 255));
    EXPECT_EQ(view->palette().color(QPalette::Base).alpha(), 0) << "clear background";
    // The text is set after the styling and before the change of appearance, so the change has to
    // recolour characters already in the document as well as the palette.
    view->setPlainText(QStringLiteral("Words"));
    Appearance::desktop().force(true);
    EXPECT_EQ(view->palette().color(QPalette::Text), QColor(255, 0, 0)) << "follows the appearance";
    QTextCursor shown(view->document());
    // charFormat() describes the character before the cursor, so position 2 reads the "o" of
    // "Words".
    shown.setPosition(2);
    EXPECT_EQ(shown.charFormat().foreground().color(), QColor(255, 0, 0)) << "the text shown too";

    std::unique_ptr<QTextEdit> missing(makeStyledTextView(
        fontWith("Vestril No Such Family", std::nullopt, std::nullopt), std::nullopt, configuration));
    test::processPendingEvents();
    // A text field in the same case keeps the font it had; a text view takes the system font
    // instead.
    EXPECT_EQ(missing->font(), systemFont()) << "a missing family: the system font";
    // The dark appearance forced above is still in force, hence the true.
    EXPECT_EQ(missing->palette().color(QPalette::Text), systemColor(SystemColor::label, true))
        << "no colour: the label colour";

    std::unique_ptr<QTextEdit> bare(makeStyledTextView(std::nullopt, std::nullopt, configuration));
    // Read before the events are processed, so that the comparison shows the styling leaving the
    // colour alone.
    const QColor text = bare->palette().color(QPalette::Text);
    test::processPendingEvents();
    EXPECT_EQ(bare->font(), unstyled) << "no item and no default: only the background";
    EXPECT_EQ(bare->palette().color(QPalette::Text), text);
    EXPECT_EQ(bare->palette().color(QPalette::Base).alpha(), 0);

    QPointer<QTextEdit> released = makeStyledTextView(item, std::nullopt, configuration);
    // Deleted while its styling is still pending. The QPointer becomes null at once, and the
    // events processed next must not touch the view.
    delete released.data();
    test::processPendingEvents();
    EXPECT_TRUE(released.isNull()) << "a view released first is simply not styled";
}

// Where the document's first line and first character lie, and how high the whole text is.
struct LaidOut {
    int lines = 0;
    double firstX = 0;
    double height = 0;
    // Compares the numbers exactly: two layouts of the same text at the same width should agree
    // fully, not just closely.
    bool operator==(const LaidOut&) const = default;
};

LaidOut laidOut(QTextDocument& document) {
    LaidOut result;
    // Asked for first, because the size needs the document laid out, and the lines read below come
    // from that layout.
    result.height = document.size().height();
    const QTextLayout* layout = document.begin().layout();
    result.lines = layout->lineCount();
    // Without a line there is nothing to ask for a position, and firstX stays 0.
    if (result.lines > 0) {
        // The x of the first character: 0 or near it for a line that starts at the left, clearly
        // more for a centred line with room to spare.
        result.firstX = layout->lineAt(0).cursorToX(0);
    }
    return result;
}

// The styling changes font, alignment and colour at once: the shown text is laid out once, and as a
// copy of it laid out anew would be.
TEST_F(StyledText, AShownTextIsLaidOutOnceWithItsWholeStyle) {
    config::FontItem item = fontWith(std::nullopt, 20.0, Weight::bold);
    item.textAlignment->setValue(config::FontTextAlignment::center);
    item.color->setValue(colorItem("#FF0000", "#0000FF"));
    Appearance::desktop().force(false);
    struct Case {
        const char* name;
        bool shownBeforeStyling;
    };
    // The same view is tried in both orders, since styling a visible text has to lay it out again,
    // while styling a hidden one should leave that work to the showing.
    for (const Case& c : {Case{"shown, then styled", true}, Case{"styled, then shown", false}}) {
        std::unique_ptr<QTextEdit> view(makeStyledTextView(item, std::nullopt, configuration));
        view->setPlainText(QStringLiteral("Short words that wrap at this width, once or twice over"));
        view->resize(220, 200);
        int layouts = 0;
        // The layout sends this signal when its content needs painting again; the test takes the
        // number of signals as the number of layouts.
        QObject::connect(view->document()->documentLayout(), &QAbstractTextDocumentLayout::update,
                         [&layouts] { ++layouts; });
        if (c.shownBeforeStyling) {
            view->show();
            // Showing the view has laid out the unstyled text already. Starting again from 0
            // leaves only what the styling causes, so three separate passes for font, alignment
            // and colour would count as 3 and not 1.
            layouts = 0;
        }
        test::processPendingEvents();
        if (c.shownBeforeStyling) {
            EXPECT_EQ(layouts, 1) << c.name;
        } else {
            EXPECT_EQ(layouts, 0) << c.name << ": nothing laid out before the view is shown";
            view->show();
            test::processPendingEvents();
        }
        EXPECT_DOUBLE_EQ(view->font().pointSizeF(), 20.0) << c.name;
        EXPECT_EQ(view->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter) << c.name;
        EXPECT_EQ(view->document()->textWidth(), view->viewport()->width()) << c.name;

        QTextDocument& shown = *view->document();
        const LaidOut now = laidOut(shown);
        // The copy has the same text and formats but a layout made from nothing, so equal results
        // show that the single pass left no outdated line behind. Its width is set to match first,
        // because the wrapping depends on it.
        const std::unique_ptr<QTextDocument> copy(shown.clone());
        copy->setTextWidth(shown.textWidth());
        EXPECT_EQ(now, laidOut(*copy)) << c.name;
        EXPECT_GT(now.lines, 1) << c.name << ": the font's size wraps the text";
        EXPECT_GT(now.firstX, 0.0) << c.name << ": centred";
        QTextCursor first(&shown);
        // Position 1 reads the first character. The light appearance is forced, so it should be
        // blue.
        first.setPosition(1);
        EXPECT_EQ(first.charFormat().foreground().color(), QColor(0, 0, 255)) << c.name;
    }
}

// Text measured on the main thread while the worker reads the fonts measures as it does alone.
TEST(FontPreloading, TextMeasuredMeanwhileMeasuresAsWithoutIt) {
    test::widgetApplication();
    // The last text mixes accented letters, a dash and Chinese characters, which may have to come
    // from a font other than the application's.
    const QStringList texts{QStringLiteral("Welcome to your new computer."), QStringLiteral("Wi"),
                            QStringLiteral("\u00c9t\u00e9 \u2013 \u4e2d\u6587")};
    const auto measures = [&texts] {
        // Three sizes, two weights, and for each pair three text widths and one height: 3 x 2 x 4
        // = 24 numbers, compared as a whole.
        std::vector<int> widths;
        for (const int pointSize : {9, 13, 24}) {
            for (const bool bold : {false, true}) {
                QFont font = QGuiApplication::font();
                font.setPointSize(pointSize);
                font.setBold(bold);
                const QFontMetrics metrics(font);
                for (const QString& text : texts) {
                    widths.push_back(metrics.horizontalAdvance(text));
                }
                widths.push_back(metrics.height());
            }
        }
        return widths;
    };
    // Measured before this test starts any preloading, to serve as the reference for every round.
    const std::vector<int> alone = measures();
    for (int round = 0; round < 3; ++round) {
        // Made anew in each round and destroyed at its end, so starting and ending are tried three
        // times, and a clash between the threads that shows only now and then has more than one
        // chance to appear.
        FontPreloading preloading;
        preloading.readDatabase(QGuiApplication::font());
        EXPECT_EQ(measures(), alone) << "round " << round;
    }
}

// A start that ends before its application object exists (a fatal error on the way) does not wait
// for the application's font forever.
TEST(FontPreloading, EndsWhenTheApplicationsFontNeverComes) {
    // Made and destroyed on a thread of its own, without readDatabase ever handing it a font, so
    // the destructor has to manage without one. The separate thread lets the test put a limit of
    // 30 s on that.
    auto ended = std::async(std::launch::async, [] { const FontPreloading preloading; });
    EXPECT_EQ(ended.wait_for(std::chrono::seconds(30)), std::future_status::ready);
}

} // namespace
} // namespace vestril::app
