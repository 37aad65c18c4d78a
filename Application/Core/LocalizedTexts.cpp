/*
 * Looks up a text by exact key in a table fixed at compile time, and returns a copy the caller
 * owns.
 */
#include "Application/Core/LocalizedTexts.h"

#include <array>
#include <utility>

namespace vestril::app {

std::string localizedText(std::string_view key) {
    // The array's size must match the entries: one entry too many does not compile, and a size
    // left too large adds pairs with empty keys, which an empty key would then match.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> texts{{
        {"navigation.buttons.next", "Next"},
        {"navigation.buttons.previous", "Previous"},
        {"navigation.buttons.quit", "Quit"},
        {"navigation.buttons.ok", "OK"},
        {"general.alerts.wait-for-complete-installation-before-quitting.title",
         "Please wait until every application is installed before quitting."},
        {"general.alerts.wait-for-mandatory-files-before-quitting.title",
         "Please wait until every required file is present on this computer before quitting."},
        {"components.alerts.wait-for-complete-installation-before-transitionning.title",
         "Please wait until every application is installed before going to the next step."},
        {"components.alerts.wait-for-complete-actions-before-quitting.title",
         "Finishing the last steps of the setup. The application quits once they are done."},
    }};
    for (const auto& [textKey, text] : texts) {
        if (textKey == key) {
            return std::string(text);
        }
    }
    // Returning the key makes a missing text show up on screen as its key instead of as a blank.
    return std::string(key);
}

} // namespace vestril::app
