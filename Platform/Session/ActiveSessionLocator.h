#pragma once

#include <optional>
#include <sys/types.h>

namespace vestril::platform {

// Finds who sits at the screen: root posts to that user's session bus and logs under that user's name.
class ActiveSessionLocator {
public:
    virtual ~ActiveSessionLocator() = default;

    // The user of the active graphical session, if there is one.
    virtual std::optional<uid_t> activeGraphicalSessionUser() const = 0;
};

} // namespace vestril::platform
