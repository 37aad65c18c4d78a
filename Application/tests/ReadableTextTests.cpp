// Every text the person reads keeps a contrast of at least 4.5:1 with what lies behind it, in the
// light and in the dark appearance, measured on pictures of the views as they are drawn.
#include "Application/Components/MandatorySupervision.h"
#include "Application/Containers/ContainerViewController.h"
#include "Application/Core/NotificationCenter.h"
#include "Application/Core/SlideNavigationNotifications.h"
#include "Application/Navigation/NavigationViewController.h"
#include "Application/Popover/PopoverViewController.h"
#include "Application/UI/Appearance.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Application/Variables/PlaceholderPlugin.h"
#include "Application/tests/AppTestSupport.h"
#include "Application/tests/WidgetApplication.h"
#include "Configuration/Components/ButtonPopover.h"
#include "Configuration/Components/ContainerItem.h"
#include "Configuration/Loading/LoadConfiguration.h"
#include "Configuration/Loading/LoadedConfiguration.h"
#include "Configuration/Sections/Configuration.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vestril::app {
namespace {

// Turns an sRGB channel from 0 to 255 into linear light from 0 to 1. Dark values lie on a straight
// segment and the others on a power curve: 119 is about 0.467 of the range but only about 0.184 in
// linear light.
double channel(int value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0 and white gives 1. Green counts most because the eye
// is most sensitive to it.
double luminance(QRgb pixel) {
    return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) + 0.0722 * channel(qBlue(pixel));
}

// The lighter colour is always divided by the darker, so the order of the arguments does not
// matter. Equal colours give 1 and black on white gives 1.05 / 0.05 = 21. A grey of 119 on white
// gives about 4.48 and just misses 4.5, while 118 gives about 4.54.
double contrast(QRgb first, QRgb second) {
    const double a = luminance(first);
    const double b = luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The contrast of the text a widget shows: its window is pictured where the widget lies with the
// text and without it; the pixels that differ are the text's, and the strongest of them (the core
// of a stroke, not its smoothed edge) is compared with what was there without the text.
// 0 when the text changes no pixel.
double textContrast(QWidget& widget, const std::function<void(bool shown)>& showText) {
    // The window is pictured rather than the widget, so that a widget with a clear background is
    // seen over what really lies behind it. The area is therefore mapped to the window's
    // coordinates.
    QWidget* window = widget.window();
    const QRect area(widget.mapTo(window, QPoint(0, 0)), widget.size());
    // Both pictures are brought to the same format without transparency, so their pixels can be
    // compared directly.
    const QImage with = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    showText(false);
    const QImage without = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    // Puts the text back, because the same tree is measured again in the dark appearance.
    showText(true);
    double strongest = 0;
    // The bounds come from the picture and not from the area, since on a scaled screen the picture
    // has more pixels than the widget has units.
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            const QRgb text = with.pixel(x, y);
            const QRgb behind = without.pixel(x, y);
            if (text != behind) {
                strongest = std::max(strongest, contrast(text, behind));
            }
        }
    }
    return strongest;
}

// Measures every text shown in the tree: labels, buttons and check boxes, fields (their text and,
// when empty, their placeholder), pop-ups and text views.
void expectReadable(QWidget& root, const std::string& where) {
    // findChildren returns descendants at every depth but not the widget it is called on, so the
    // root is added by hand.
    std::vector<QWidget*> widgets{&root};
    for (QWidget* child : root.findChildren<QWidget*>()) {
        widgets.push_back(child);
    }
    int measured = 0;
    for (QWidget* widget : widgets) {
        // isVisible is also false when a parent is hidden, so text that is not on show is not
        // measured.
        if (!widget->isVisible() || widget->width() == 0 || widget->height() == 0) {
            continue;
        }
        // Stays empty when no branch below finds a text, and the widget is then skipped without
        // being counted.
        std::function<void(bool)> showText;
        QString shown;
        if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty()) {
            shown = label->text();
            // The closure holds its own copy of the text, because the label no longer has it once
            // it has been cleared.
            showText = [label, shown](bool on) { label->setText(on ? shown : QString()); };
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget);
                   button && !button->text().isEmpty() && button->inherits("QPushButton")) {
            shown = button->text();
            showText = [button, shown](bool on) { button->setText(on ? shown : QString()); };
        } else if (auto* box = qobject_cast<QAbstractButton*>(widget);
                   box && !box->text().isEmpty() && box->inherits("QCheckBox")) {
            shown = box->text();
            showText = [box, shown](bool on) { box->setText(on ? shown : QString()); };
        } else if (auto* field = qobject_cast<QLineEdit*>(widget)) {
            // A field draws its placeholder only while it is empty, so its own text is measured if
            // there is one and the placeholder otherwise.
            if (!field->text().isEmpty()) {
                shown = field->text();
                showText = [field, shown](bool on) { field->setText(on ? shown : QString()); };
            } else if (!field->placeholderText().isEmpty()) {
                shown = field->placeholderText();
                showText = [field, shown](bool on) { field->setPlaceholderText(on ? shown : QString()); };
            }
        } else if (auto* popup = qobject_cast<QComboBox*>(widget); popup && !popup->currentText().isEmpty()) {
            shown = popup->currentText();
            const int index = popup->currentIndex();
            // Blanks the text of the current item instead of choosing another one, so the
            // selection stays as it was.
            showText = [popup, shown, index](bool on) { popup->setItemText(index, on ? shown : QString()); };
        } else if (auto* text = qobject_cast<QTextEdit*>(widget); text && !text->toPlainText().isEmpty()) {
            // Its background is clear: without it, what lies behind shows.
            shown = text->toPlainText().left(20);
            showText = [text](bool on) { text->viewport()->setVisible(on); };
        }
        if (!showText) {
            continue;
        }
        ++measured;
        // A text that changes no pixel has a contrast of 0 and so fails here too, for instance
        // when it is drawn in the colour of its background.
        EXPECT_GE(textContrast(*widget, showText), 4.5)
            << where << ": \"" << shown.toStdString() << "\" in " << widget->metaObject()->className() << " "
            << widget->objectName().toStdString();
    }
    // Without this check a tree that shows nothing would pass, since no text would have been
    // measured.
    EXPECT_GT(measured, 0) << where << ": no text found";
}

// The keys are put in as ready XML, so a caller can join the results of key with whole
// dictionaries such as matching.
std::string inputXml(const std::string& kind, const std::string& keys) {
    return "<dict><key>Type</key><string>Input</string><key>InputType</key><string>" + kind + "</string>" +
           keys + "</dict>";
}

// Nothing is escaped: a value holding & or < would break the property list.
std::string key(const std::string& name, const std::string& value) {
    return "<key>" + name + "</key><string>" + value + "</string>";
}

const std::string warning = "<key>WarningText</key><string>Fill this in</string>";
const std::string mandatory = "<key>Validation</key><dict>" + warning + "</dict>";
// The pattern needs at least one character, so an empty field does not match it.
const std::string matching =
    "<key>Validation</key><dict><key>Regex</key><string>.+</string>" + warning + "</dict>";

// A slide's container with a text, a button and one input of each kind, some filled, some showing
// their placeholder, all showing their warning.
const std::string containerComponents =
    "<dict><key>Type</key><string>Text</string><key>Text</key><string>Welcome to your new computer, "
    "see https://corvane.example.org</string></dict>"
    "<dict><key>Type</key><string>Button</string><key>Style</key><string>Simple</string><key>Text</"
    "key><string>Open the guide</string></dict>" +
    inputXml("Text", key("Variable", "NAME") + key("Label", "Computer name") +
                         key("Placeholder", "e.g. desk-12") + matching) +
    inputXml("Text", key("Variable", "ROOM") + key("Label", "Room") + key("Distribution", "Center")) +
    inputXml(
        "SecureText",
        key("Variable", "PASS") + key("Label", "Passphrase") + key("Placeholder", "Passphrase") +
            "<key>Validation</key><dict><key>Regex</key><string>.+</string><key>IsConfirmEnabled</key><true/>"
            "<key>ConfirmPlaceholder</key><string>Again</string></dict>") +
    inputXml("List",
             key("Variable", "TEAM") + key("Label", "Team") +
                 "<key>Items</key><array><string>Design</string><string>Sales</string></array>" +
                 "<key>Validation</key><dict><key>Instruction</key><string>Choose a team</string></dict>") +
    inputXml("Checkboxes",
             key("Variable", "TERMS") + key("Label", "Terms") +
                 "<key>Items</key><array><string>I agree</string><string>Send me news</string></array>" +
                 mandatory);

// NAME is empty, so the first field shows its placeholder, while ROOM has a value and the second
// field shows "4.02". Together they cover both kinds of text a field can draw.
std::string configurationXml() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
           "<key>Window</key><dict><key>OnScreen</key><string>Simple</string></dict>"
           "<key>General</key><dict><key>Variables</key><dict><key>NAME</key><string></string>"
           "<key>ROOM</key><string>4.02</string></dict></dict>"
           "<key>Slides</key><array><dict><key>Containers</key><array><dict><key>Components</key><array>" +
           containerComponents + "</array></dict></array></dict></array></dict></plist>";
}

// Keeps handling events for the whole time instead of stopping when none are pending, so that
// timers and delayed repaints falling due in between also run. Each pass is given at most 10 ms,
// so the loop can look at the clock again.
void settle(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

class ReadableText : public testing::Test {
protected:
    void SetUp() override {
        test::widgetApplication();
        // Starts light whatever the desktop is set to, so that the first measurement really is the
        // light one.
        Appearance::desktop().force(false);
    }
    // The appearance object is shared, so the forced value is dropped before another test runs.
    void TearDown() override { Appearance::desktop().force(std::nullopt); }

    // Measures in the light appearance, then again once the appearance turned dark.
    static void expectReadableInBothAppearances(QWidget& root, const std::string& what) {
        root.show();
        settle(300);
        expectReadable(root, what + " (light)");
        // The views already on screen are kept, so this also tests that they take new colours when
        // the appearance changes, not only when they are made.
        Appearance::desktop().force(true);
        settle(100);
        expectReadable(root, what + " (dark)");
    }
};

TEST_F(ReadableText, InputsTextsAndButtonsInAContainer) {
    auto loaded = config::loadConfigurationFromBytes(configurationXml());
    ASSERT_TRUE(loaded) << loaded.error().description();
    CurrentConfiguration configuration;
    configuration.replace(*loaded);
    configuration.setFillers({std::make_shared<PlaceholderPlugin>(ContentManager::shared())});
    // Refers into the loaded configuration, which therefore has to stay alive as long as the
    // container.
    const config::ContainerItem& item = (*loaded)->configuration().slides.at(0).containers->rawValue().at(0);
    ContainerViewController container(item, ContainerViewController::Kind::inSlide, nullptr, configuration);
    container.loadView();
    container.resize(520, 560);
    // Brings up the warnings of the inputs before measuring, since hidden widgets are skipped.
    container.viewModel().showInvalidState();
    // Only the confirmation field is filled, so its typed text is measured while the passphrase
    // field above it still shows its placeholder.
    for (auto* field : container.findChildren<QLineEdit*>(QStringLiteral("confirmation"))) {
        field->setText(QStringLiteral("typed"));
    }
    expectReadableInBothAppearances(container, "inputs");
}

TEST_F(ReadableText, TheMarkdownPopover) {
    config::ButtonPopover popover;
    // A heading, bold text and a link put differently styled text into the one view.
    popover.text->setValue(std::optional<std::string>("# Before you start\n\nKeep your **charger** at hand "
                                                      "and read the [guide](https://corvane.example.org)."));
    // A font of its own: the text takes the label colour of the appearance.
    config::FontItem font;
    font.size->setValue(std::optional<double>(14.0));
    popover.font->setValue(std::optional<config::FontItem>(font));
    PopoverViewController controller(popover, test::unloadedConfiguration());
    controller.loadView();
    expectReadableInBothAppearances(controller, "popover");
}

TEST_F(ReadableText, TheNavigationBar) {
    CurrentConfiguration configuration;
    // The navigation section is present but empty, so the bar is measured with nothing customised.
    configuration.replace(test::loadEntries("<key>Navigation</key><dict/>"));
    NotificationCenter center;
    NavigationViewController bar(configuration, center);
    bar.loadView();
    bar.resize(600, 60);
    // Posted after the bar is loaded and to the same center it was given, because a notification
    // reaches only those already observing. Buttons left hidden would be skipped by the
    // measurement.
    center.post(notifications::currentSlideWantsToShowPreviousButton);
    center.post(notifications::currentSlideWantsToShowNextButton);
    center.post(notifications::navigateToNthSlide);
    expectReadableInBothAppearances(bar, "navigation bar");
}

} // namespace
} // namespace vestril::app
