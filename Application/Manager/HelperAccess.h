#pragma once

#include "HelperClient/ClientLog.h"
#include "HelperClient/ServiceStatus.h"

#include <functional>
#include <memory>

namespace vestril::commandline {
class HelperRemote;
}

namespace vestril::app {

// The helper client's messages in the application's log: those about the helper under its
// subject, the others without one.
commandline::ClientLogSink helperClientLogSink();

// Runs work now or later, from any thread.
using WorkGate = std::function<void(std::function<void()> work)>;

// A status source that asks `source` only once `gate` lets the read go: the helper's status is read
// by running systemctl, which can wait until the main window is on the screen.
class GatedServiceStatus : public commandline::ServiceStatusSource {
public:
    GatedServiceStatus(std::shared_ptr<commandline::ServiceStatusSource> source, WorkGate gate)
        : m_source(std::move(source)), m_gate(std::move(gate)) {}
    void readStatus(std::function<void(commandline::ServiceStatus)> completion) override;

private:
    std::shared_ptr<commandline::ServiceStatusSource> m_source;
    WorkGate m_gate;
};

// What the application's helper status reads wait for; at once until the composition sets it.
void setHelperStatusGate(WorkGate gate);

// The application's access to the privileged helper: the standard socket and service status (read
// through the gate above), its messages in the application's log.
commandline::HelperRemote& applicationHelperRemote();

} // namespace vestril::app
