/*
 * Shows a configured message box and turns the user's answer into the action's result. Starting
 * the action only queues the work on the main thread, where the box is built over a visible window
 * and opened without blocking. The answer comes back later as a response number, which is
 * translated into a button title, stored in the item's variable if it names one, and followed by
 * the report. Shared pointers held by the queued work and the answer callback keep the action
 * alive across these gaps.
 */
#include "Application/Actions/AlertAction.h"

#include "Application/Core/LocalizedTexts.h"
#include "Application/Core/ModalAlert.h"
#include "Application/Extensions/ImageExtensions.h"
#include "Application/Logging/Log.h"
#include "Application/Variables/ContentManager.h"
#include "Platform/Dispatch/MainQueue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

namespace vestril::app::Actions {

namespace {

// The alert styles' raw values, kept on the alert as its "alertStyle" property.
int styleRawValue(config::DisplayAlertStyle style) {
    switch (style) {
    case config::DisplayAlertStyle::warning:
        return 0;
    case config::DisplayAlertStyle::informational:
        return 1;
    case config::DisplayAlertStyle::critical:
        return 2;
    }
    // Reached only by a value outside the enumerators, which then counts as informational.
    return 1;
}

QMessageBox::Icon styleIcon(config::DisplayAlertStyle style) {
    switch (style) {
    case config::DisplayAlertStyle::warning:
        return QMessageBox::Warning;
    case config::DisplayAlertStyle::critical:
        return QMessageBox::Critical;
    case config::DisplayAlertStyle::informational:
        break;
    }
    return QMessageBox::Information;
}

// Finds the window the alert is attached to. Message boxes are passed over so that an alert
// already open does not become the parent of the next one, which would be destroyed with it.
QWidget* firstWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isWindow() && qobject_cast<QMessageBox*>(widget) == nullptr && widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

} // namespace

void DisplayAlert::execute() {
    if (refuseUnlessExecutable()) {
        return;
    }
    // The action keeps itself until it has answered; no object's end cancels it.
    platform::MainQueue::shared().async(
        [self = std::static_pointer_cast<DisplayAlert>(shared_from_this())] { self->present(); });
}

void DisplayAlert::present() {
    QWidget* window = firstWindow();
    if (window == nullptr) {
        // Without a visible window there is nothing to attach the alert to, so the action fails
        // and shows nothing.
        report(false);
        return;
    }
    // Deleted once answered.
    auto* alert = new QMessageBox(window);
    // Window modality blocks input to the parent window and its ancestors, not to the whole
    // application.
    alert->setWindowModality(Qt::WindowModal);
    alert->setText(QString::fromStdString(read(item().title)));
    alert->setInformativeText(QString::fromStdString(read(item().message)));
    const auto style = read(item().style);
    alert->setIcon(styleIcon(style));
    alert->setProperty("alertStyle", styleRawValue(style));
    const auto icon = read(item().iconURL);
    const QImage image =
        asCustomAppIcon(icon ? icon->path() : std::string(), "DisplayAlert " + item().itemCodingPath());
    // A usable image replaces the style's icon, fitted into 64 by 64 with its proportions kept:
    // 128 by 64 becomes 64 by 32. A null image leaves the style's icon in place.
    if (!image.isNull()) {
        alert->setIconPixmap(
            QPixmap::fromImage(image).scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    const auto titles = read(item().buttonsTitle);
    std::vector<QAbstractButton*> buttons;
    for (const auto& title : titles) {
        buttons.push_back(alert->addButton(QString::fromStdString(title), QMessageBox::AcceptRole));
    }
    if (buttons.empty()) {
        // The alert's single default button.
        buttons.push_back(alert->addButton(QMessageBox::Ok));
    }
    alert->setDefaultButton(qobject_cast<QPushButton*>(buttons.front()));
    // No loop of its own: the answer comes through the alert, and this action reports then, whatever
    // other alerts are open.
    openAlert(alert, [self = std::static_pointer_cast<DisplayAlert>(shared_from_this()),
                      buttons](QAbstractButton* clicked) {
        // This value stands when the alert ends without one of the listed buttons. Otherwise the
        // position decides, so clicking the third button gives 1000 + 2 = 1002. Buttons are
        // compared by pointer, so two with the same title stay distinct.
        int response = cancelResponse;
        for (std::size_t index = 0; index < buttons.size(); ++index) {
            if (clicked == buttons[index]) {
                response = firstButtonResponse + static_cast<int>(index);
            }
        }
        self->alertCompletionHandler(response);
    });
}

std::optional<std::string> DisplayAlert::responseTitle(int response,
                                                       const std::vector<std::string>& buttonsText) {
    // Dismissing the alert and confirming it both yield the localised OK text.
    if (response == cancelResponse || response == okResponse) {
        return localizedText("navigation.buttons.ok");
    }
    // Response 1001 gives index 1, the second title. The index must lie between 0 and 2 and within
    // the list; anything else has no title.
    const int index = response - firstButtonResponse;
    if (index >= 0 && index <= 2 && static_cast<std::size_t>(index) < buttonsText.size()) {
        return buttonsText[static_cast<std::size_t>(index)];
    }
    return std::nullopt;
}

void DisplayAlert::alertCompletionHandler(int response) {
    platform::assertMainThread();
    const auto variable = read(item().variable);
    // With no variable to fill, the choice does not matter and any answer counts as success.
    if (!variable) {
        report(true);
        return;
    }
    const auto title = responseTitle(response, read(item().buttonsTitle));
    // A response without a title leaves the variable untouched and fails the action.
    if (!title) {
        log().warning("Unable to read the response for the alert variable at " + item().variable->keyPath());
        report(false);
        return;
    }
    environment().store->setVariable(*variable, *title, VariableLogging::value);
    report(true);
}

} // namespace vestril::app::Actions
