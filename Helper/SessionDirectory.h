#pragma once

#include <sys/types.h>

namespace vestril::helper {

// Tells whether a user sits at the computer: only such a user's programs may ask the helper for work.
class SessionDirectory {
public:
    virtual ~SessionDirectory() = default;
    virtual bool hasLoggedInSession(uid_t user) const = 0;
};

// Asks logind, which knows every session of the machine (a lingering user without one has none).
class LogindSessionDirectory : public SessionDirectory {
public:
    bool hasLoggedInSession(uid_t user) const override;
};

} // namespace vestril::helper
