#pragma once

#include "Application/Monitoring/InstallationState.h"

#include <QUuid>

#include <memory>

namespace vestril::app {

class Monitor;

// Told about every real change of a monitor's state, on the thread that made it.
class MonitorSubscriber {
public:
    virtual ~MonitorSubscriber() = default;
    virtual QUuid uniqueIdentifier() const = 0;
    virtual void monitorDidChangeState(Monitor& monitor, InstallationState previousState) = 0;
};

// How a monitor keeps a subscriber: never alive. A box whose subscriber is gone stays in the list
// and is skipped.
class WeakMonitorSubscriber {
public:
    explicit WeakMonitorSubscriber(std::weak_ptr<MonitorSubscriber> subscriber)
        : value(std::move(subscriber)) {}
    std::weak_ptr<MonitorSubscriber> value;
};

} // namespace vestril::app
