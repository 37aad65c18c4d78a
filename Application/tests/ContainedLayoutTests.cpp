// Nothing a slide shows leaves its container: components stay inside their container, and what a
// component holds (labels, fields, pop-ups, check boxes, pictures, carousels) inside the component.
#include "Application/Components/Carousel/CarouselComponentView.h"
#include "Application/Components/ComponentView.h"
#include "Application/Components/Inputs/InputComponentViewBase.h"
#include "Application/Containers/ContainerViewController.h"
#include "Application/Core/NotificationCenter.h"
#include "Application/Slides/SlideViewController.h"
#include "Application/Slides/SlideViewModel.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Application/Variables/PlaceholderPlugin.h"
#include "Application/tests/WidgetApplication.h"
#include "Configuration/Loading/LoadConfiguration.h"
#include "Configuration/Loading/LoadedConfiguration.h"
#include "Configuration/Sections/Configuration.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace vestril::app {
namespace {

// Runs the event loop for the whole time given, even when the queue empties early, so that timers
// and animations due within it get their turn. A call handles events for about 10 ms at most, then
// the clock is read again.
void settle(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// Names a widget in failure messages by walking up its parents and putting each name in front. A
// label in "firstLine" in "component-0" gives "component-0/firstLine/QLabel"; the root itself is
// left out.
std::string pathOf(const QWidget& widget, const QWidget& root) {
    std::string path;
    for (const QWidget* at = &widget; at && at != &root; at = at->parentWidget()) {
        const std::string name =
            at->objectName().isEmpty() ? at->metaObject()->className() : at->objectName().toStdString();
        path = path.empty() ? name : name + "/" + path;
    }
    return path;
}

// geometry() is relative to the direct parent, so frames of widgets at different depths can be
// compared only after mapping them to a common ancestor. Qt requires that ancestor to be a parent,
// near or far, of the widget.
QRect frameIn(const QWidget& widget, const QWidget& ancestor) {
    return {widget.mapTo(&ancestor, QPoint(0, 0)), widget.size()};
}

// Every shown view under `holder` lies inside it, and so on down the tree. What scrolls (the inside
// of a scroll view) and a carousel's page row, which shows one page and clips the others, are
// checked as a whole.
void expectInside(const QWidget& holder, const QWidget& root, const std::string& where) {
    // children() also returns layouts and other objects that are not widgets; the cast gives null
    // for those.
    for (QObject* object : holder.children()) {
        auto* child = qobject_cast<QWidget*>(object);
        // A window of its own, such as an open pop-up, has its position on the screen and not in
        // the holder, so its geometry would mean nothing here. isVisibleTo looks for hidden
        // ancestors only up to the root.
        if (!child || child->isWindow() || !child->isVisibleTo(&root) || child->size().isEmpty()) {
            continue;
        }
        // Both rectangles are in the holder's coordinates and touching the edge is allowed: in a
        // holder 300 wide, a child 300 wide passes at x 0 and fails at x 1.
        EXPECT_TRUE(holder.rect().contains(child->geometry()))
            << where << ": " << pathOf(*child, root) << " at " << child->geometry().x() << ","
            << child->geometry().y() << " " << child->width() << "x" << child->height() << " leaves "
            << pathOf(holder, root) << " of " << holder.width() << "x" << holder.height();
        const bool clipsItsInside = qobject_cast<QAbstractScrollArea*>(child) != nullptr ||
                                    child->objectName() == QStringLiteral("pages");
        if (!clipsItsInside) {
            expectInside(*child, root, where);
        }
    }
}

// A label shows its whole text: its lines fit its height.
void expectLabelsWhole(const QWidget& root, const std::string& where) {
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        // Only a wrapping label needs more height as it gets narrower, so the others have nothing
        // to compare.
        if (!label->isVisibleTo(&root) || label->text().isEmpty() || !label->wordWrap()) {
            continue;
        }
        // A text that wraps to 48 points of height in a label 32 high would lose its last lines
        // and fails here.
        EXPECT_LE(label->heightForWidth(label->width()), label->height())
            << where << ": \"" << label->text().toStdString() << "\" is cut";
    }
}

// A check box shows its whole title, or its start with the whole title as its tooltip.
void expectCheckboxTitlesWhole(const QWidget& root, const std::string& where) {
    for (const QCheckBox* box : root.findChildren<QCheckBox*>()) {
        if (!box->isVisibleTo(&root)) {
            continue;
        }
        const QString whole = box->toolTip().isEmpty() ? box->text() : box->toolTip();
        // The size hint is the room the box asks for with its full text. If it asks for 220 points
        // and has 180, the check passes only when a tooltip is set.
        EXPECT_TRUE(box->rect().contains(QRect(QPoint(0, 0), box->sizeHint())) || !box->toolTip().isEmpty())
            << where << ": \"" << whole.toStdString() << "\" is cut without its tooltip";
        // right() is the last column inside, x + width - 1, so a box 200 wide at x 0 just fits a
        // parent 200 wide: 199 against 199.
        EXPECT_LE(box->geometry().right(), box->parentWidget()->rect().right())
            << where << ": " << whole.toStdString();
    }
}

// A field is as wide as its placeholder, and 160 points at least, on every line that has room
// for its fields so wide beside a label of a few characters.
void expectFieldsWideEnough(const QWidget& root, const std::string& where) {
    for (const QWidget* line : root.findChildren<QWidget*>(QStringLiteral("firstLine"))) {
        if (!line->isVisibleTo(&root)) {
            continue;
        }
        // 80 stands for the short label. Each field then adds the larger of 160 and its
        // placeholder's width plus 16, and 8 more. Two fields with short placeholders need 80 +
        // 168 + 168 = 416, so a line of 400 is skipped as too narrow to judge.
        int needed = 80;
        // Fields nested deeper belong to other widgets inside the line and would make the needed
        // width too large.
        const auto fields = line->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly);
        for (const QLineEdit* field : fields) {
            needed +=
                std::max(160, field->fontMetrics().horizontalAdvance(field->placeholderText()) + 16) + 8;
        }
        if (line->width() < needed) {
            continue;
        }
        for (const QLineEdit* field : fields) {
            EXPECT_GE(field->width(), 160) << where << ": " << pathOf(*field, root);
            EXPECT_GT(field->width(), field->fontMetrics().horizontalAdvance(field->placeholderText()))
                << where << ": the placeholder \"" << field->placeholderText().toStdString() << "\" is cut";
        }
    }
}

// use() has to run before shown() or expectContained(), which build slides from the configuration
// it sets up. The controllers are locals of the helpers and tests, so they are gone before the
// members they were given.
class ContainedLayout : public testing::Test {
protected:
    // Returns a reference into the configuration that m_loaded holds, so it must not be kept
    // across another call, which replaces m_loaded.
    const config::Configuration& use(const std::string& file) {
        // Qt needs its application object before the first widget is made, and use() comes before
        // any slide is built.
        test::widgetApplication();
        auto loaded = config::loadConfigurationFromBytes(file);
        EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error().description());
        if (!loaded) {
            // ASSERT macros work only in functions that return void. The exception ends the test
            // here, before the empty result is dereferenced.
            throw std::runtime_error("no configuration");
        }
        m_loaded = *loaded;
        m_configuration.replace(m_loaded);
        m_configuration.setFillers({std::make_shared<PlaceholderPlugin>(ContentManager::shared())});
        return m_loaded->configuration();
    }

    // The slide as the main window shows it, at that size, once its views had time to settle.
    std::unique_ptr<SlideViewController> shown(const config::SlideItem& slide, QSize size) {
        auto controller = std::make_unique<SlideViewController>(
            std::make_shared<SlideViewModel>(slide, m_center), SlideViewController::Kind::standard, nullptr,
            SlideViewController::defaultContainerFactory(m_configuration, {}));
        // No window holds the controller, so the test makes the calls itself: the views are loaded
        // and sized before they are shown, and the appearance is announced by hand.
        controller->loadView();
        controller->resize(size);
        controller->show();
        controller->viewWillAppear();
        settle(400);
        return controller;
    }

    // Builds the slide anew for each size, so nothing from the first layout carries over to the
    // second. Each container is its own root: the checks look inside it and do not judge where it
    // lies on the slide.
    void expectContained(const config::SlideItem& slide, const std::string& where) {
        for (const QSize size : {QSize(800, 600), QSize(1280, 768)}) {
            const auto controller = shown(slide, size);
            const std::string at =
                where + " at " + std::to_string(size.width()) + "x" + std::to_string(size.height());
            for (QWidget* container : controller->containerViews()) {
                expectInside(*container, *container, at);
                expectLabelsWhole(*container, at);
                expectFieldsWideEnough(*container, at);
                expectCheckboxTitlesWhole(*container, at);
            }
        }
    }

    NotificationCenter m_center;
    std::shared_ptr<const config::LoadedConfiguration> m_loaded;
    CurrentConfiguration m_configuration;
};

// Wraps the slides in the smallest property list these tests need. The text goes in as it is, so a
// "<" or "&" in a value has to be written as an entity by the caller.
std::string slidesFile(const std::string& slides) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
           "<key>Window</key><dict><key>OnScreen</key><string>Simple</string></dict>"
           "<key>Slides</key><array>" +
           slides + "</array></dict></plist>";
}

std::string container(const std::string& components) {
    return "<dict><key>Components</key><array>" + components + "</array></dict>";
}

// The variable's name comes from a hash of kind and label, cut to five digits at most: a hash of
// 1234567 gives V34567. The same kind and label give the same name, so inputs repeated in several
// containers share their variable. The keys are whole key and value pairs placed at the end.
std::string input(const std::string& kind, const std::string& label, const std::string& keys) {
    return "<dict><key>Type</key><string>Input</string><key>InputType</key><string>" + kind +
           "</string><key>Variable</key><string>V" +
           std::to_string(std::hash<std::string>{}(kind + label) % 100000) +
           "</string><key>Label</key><string>" + label + "</string>" + keys + "</dict>";
}

// One container's worth of inputs. Long placeholders and choices stand beside short ones, a text
// input without placeholder falls back on the least field width, and the secure text asks for a
// confirmation with its own placeholder.
std::string inputsOfEveryKind(const std::string& distribution) {
    const std::string placed = "<key>Distribution</key><string>" + distribution + "</string>";
    const std::string items = "<key>Items</key><array><string>A first choice with a long name</string>"
                              "<string>Another</string></array>";
    return input("Text", "Computer name",
                 placed + "<key>Placeholder</key><string>desk-12.corvane.example.org</string>") +
           input("Text", "Room", placed) +
           input("SecureText", "Backup passphrase",
                 placed + "<key>Placeholder</key><string>At least twelve characters</string>"
                          "<key>Validation</key><dict><key>Regex</key><string>.{12,}</string>"
                          "<key>IsConfirmEnabled</key><true/><key>ConfirmPlaceholder</key>"
                          "<string>Once more</string></dict>") +
           input("List", "Department of the person",
                 placed + items +
                     "<key>Validation</key><dict><key>Instruction</key><string>Choose a "
                     "department</string></dict>") +
           input("Checkboxes", "Agreements", placed + items);
}

TEST_F(ContainedLayout, ASlideWithEveryInputKindInBothDistributions) {
    const auto& configuration =
        use(slidesFile("<dict><key>Containers</key><array>" + container(inputsOfEveryKind("Fit")) +
                       container(inputsOfEveryKind("Center")) +
                       "</array></dict>"
                       // Three containers: lines of about 250 points.
                       "<dict><key>Containers</key><array>" +
                       container(inputsOfEveryKind("Fit")) + container(inputsOfEveryKind("Center")) +
                       container(inputsOfEveryKind("Fit")) + "</array></dict>"));
    for (std::size_t index = 0; index < configuration.slides.size(); ++index) {
        expectContained(configuration.slides[index], "slide " + std::to_string(index));
    }
}

TEST_F(ContainedLayout, TheExampleSlides) {
    const char* example = std::getenv("VESTRIL_EXAMPLE");
    // Ends the test before the name is used, since a file stream must not be opened with a null
    // name.
    ASSERT_NE(example, nullptr) << "VESTRIL_EXAMPLE names the example configuration";
    std::ifstream file(example);
    ASSERT_TRUE(file) << example;
    std::stringstream text;
    text << file.rdbuf();
    // Every component shown, whatever the machine: the layout is what is tested.
    static const std::regex condition(R"(<key>Condition</key>\s*<string>[^<]*</string>)");
    // Key and value are removed together, so the dictionary around them stays well formed. [^<]*
    // stops at the next tag, which keeps a match from running on into a later string; an escaped
    // &lt; in a condition contains no "<" and is matched too.
    const auto& configuration = use(std::regex_replace(text.str(), condition, ""));
    // Without slides the loop below would check nothing and the test would pass.
    ASSERT_FALSE(configuration.slides.empty());
    for (std::size_t index = 0; index < configuration.slides.size(); ++index) {
        expectContained(configuration.slides[index], "example slide " + std::to_string(index));
    }
}

// Three equal pages, with the indicators asked for explicitly so that the test does not depend on
// when they show by default.
std::string carousel(int height) {
    const std::string page =
        "<dict><key>Type</key><string>Text</string><key>Text</key><string>Page</string></dict>";
    return "<dict><key>Type</key><string>Carousel</string><key>Height</key><real>" + std::to_string(height) +
           "</real><key>AlwaysShowPageIndicators</key><true/><key>Components</key><array>" + page + page +
           page + "</array></dict>";
}

// Two carousels in one container each keep their page indicators in sight: each gets at least its
// height and the room of its indicators, the taller one more of what is left.
TEST_F(ContainedLayout, TwoCarouselsEachShowTheirIndicators) {
    const auto& configuration = use(slidesFile("<dict><key>Containers</key><array>" +
                                               container(carousel(300) + carousel(120)) + "</array></dict>"));
    // Kept until the end of the test, because the holder and the carousel pointers below belong to
    // it.
    const auto controller = shown(configuration.slides.at(0), QSize(800, 600));
    ASSERT_EQ(controller->containerViews().size(), 1U);
    QWidget& holder = *controller->containerViews().front();
    // Filled in the order findChildren meets the views. The height comparison at the end relies on
    // the carousel configured first, the one of 300, being found first.
    std::vector<ComponentViews::Carousel*> carousels;
    for (QWidget* child : holder.findChildren<QWidget*>()) {
        if (auto* view = dynamic_cast<ComponentViews::Carousel*>(child)) {
            carousels.push_back(view);
        }
    }
    // The indexes 0 and 1 used further down need both views to be there.
    ASSERT_EQ(carousels.size(), 2U);
    for (const auto* view : carousels) {
        const CarouselPageIndicators* indicators = view->carouselView()->pageIndicators();
        ASSERT_NE(indicators, nullptr);
        // The indicators lie deeper in the tree than the carousel, so both frames are mapped to
        // the holder before they are compared.
        const QRect shownAt = frameIn(*indicators, holder);
        EXPECT_TRUE(frameIn(*view, holder).contains(shownAt)) << view->objectName().toStdString();
        EXPECT_TRUE(holder.rect().contains(shownAt)) << view->objectName().toStdString();
        for (const auto* other : carousels) {
            if (other != view) {
                // Lying inside its own carousel is not enough: if the two overlapped, the other
                // view could still hide the indicators.
                EXPECT_FALSE(frameIn(*other, holder).intersects(shownAt)) << "covered by the other carousel";
            }
        }
    }
    EXPECT_GT(carousels[0]->height(), carousels[1]->height()) << "the taller carousel needs more";
    expectInside(holder, holder, "two carousels");
}

} // namespace
} // namespace vestril::app
