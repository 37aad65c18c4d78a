/*
 * Posts a notification by name on the application's default center. Only slide-navigation names
 * pass, so a misspelt one gives an error instead of a misleading "ok".
 */
#include "tools/ui-driver/Commands.h"

#include "Application/Core/NotificationCenter.h"
#include "Application/Core/SlideNavigationNotifications.h"

namespace vestril::uidriver {

std::string runPost(Driver&, const std::string& arguments) {
    expectArgument("post", arguments, "a NOTIFICATION");
    if (!app::notifications::isSlideNavigationNotification(arguments)) {
        throw CommandError("unknown notification '" + arguments + "'");
    }
    app::NotificationCenter::defaultCenter().post(arguments);
    return "ok";
}

} // namespace vestril::uidriver
