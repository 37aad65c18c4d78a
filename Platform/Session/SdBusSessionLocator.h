#pragma once

#include "Platform/Session/ActiveSessionLocator.h"

namespace vestril::platform {

// Asks logind over sd-bus, without Qt, for the active graphical session of a user (not a login screen),
// preferring seat0: the same question as LogindSessionLocator, for the notifier tool.
class SdBusSessionLocator : public ActiveSessionLocator {
public:
    enum class Bus { system, session };

    // Tests point it at a private session bus that carries a stand-in for logind.
    explicit SdBusSessionLocator(Bus bus = Bus::system) : m_bus(bus) {}

    std::optional<uid_t> activeGraphicalSessionUser() const override;

private:
    Bus m_bus;
};

} // namespace vestril::platform
