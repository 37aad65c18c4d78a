#pragma once

#include "Application/Actions/Action.h"
#include "Configuration/Actions/DisplayAlertAction.h"

#include <optional>
#include <string>

namespace vestril::app::Actions {

// Shows an alert over the application's first window and, when the item names a variable, stores
// the title of the chosen button in it. It reports when the alert is dismissed.
class DisplayAlert : public Action<config::DisplayAlertAction> {
public:
    // The responses of an alert: the cancel and OK responses, then one per button in order.
    static constexpr int cancelResponse = 0;
    static constexpr int okResponse = 1;
    static constexpr int firstButtonResponse = 1000;

    using Action::Action;

    void execute() override;

    // On the main thread, with the response the alert ended with.
    void alertCompletionHandler(int response);

    // The title a response stands for, none when the buttons hold none for it.
    static std::optional<std::string> responseTitle(int response,
                                                    const std::vector<std::string>& buttonsText);

private:
    void present();
};

} // namespace vestril::app::Actions
