#pragma once

#include <string>
#include <vector>

namespace vestril::uidriver {

// The slide-navigation notifications posted in the application, in order, from the moment the
// journal starts; the "notifications" command takes them.
class NotificationJournal {
public:
    static NotificationJournal& shared();

    // Observes the nineteen names on the application's notification center.
    void start();
    std::vector<std::string> take();

private:
    NotificationJournal() = default;
};

} // namespace vestril::uidriver
