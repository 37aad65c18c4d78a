#pragma once

#include <optional>
#include <sys/types.h>

namespace vestril::notifier {

// Finds who sits at the screen, so that root can post to that user's session bus.
class ActiveSessionLocator {
public:
    virtual ~ActiveSessionLocator() = default;

    // The user of the active graphical session, if there is one.
    virtual std::optional<uid_t> activeGraphicalSessionUser() const = 0;
};

} // namespace vestril::notifier
