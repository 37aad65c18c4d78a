#pragma once

#include "Configuration/Items/MonitorAppItem.h"
#include "Configuration/Variables/ConditionExpression.h"

#include <QImage>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace vestril::app {

// Where an application of the monitoring table stands.
enum class MonitoredApplicationState { installing, installed, installationFailed, notInstalled };

// Told when a monitor's state changed, on the thread that changed it.
class MonitoredApplicationSubscriber {
public:
    virtual ~MonitoredApplicationSubscriber() = default;
    virtual QUuid uniqueIdentifier() const = 0;
    virtual void monitorDidChangeState(const QUuid& monitorIdentifier) = 0;
};

// What the monitoring table reads and writes of one application monitor.
class MonitoredApplication {
public:
    virtual ~MonitoredApplication() = default;

    // Two monitors are the same monitor when their identifiers are equal.
    virtual QUuid identifier() const = 0;
    virtual const config::MonitorAppItem& item() const = 0;
    virtual std::optional<config::ConditionExpression> condition() const = 0;
    virtual MonitoredApplicationState installationState() const = 0;

    // The icon loaded from "IconURL", kept so that later rows show it at once.
    virtual std::optional<QImage> icon() const = 0;
    virtual void setIcon(std::optional<QImage> icon) = 0;

    // The monitor keeps the subscriber weakly; the subscription lasts while the subscriber keeps
    // the returned token (which may be null).
    virtual std::shared_ptr<void>
    subscribe(const std::shared_ptr<MonitoredApplicationSubscriber>& subscriber) = 0;
    // Drops every entry of that subscriber and every entry whose subscriber is gone.
    virtual void unsubscribe(const QUuid& subscriberIdentifier) = 0;
};

using MonitoredApplications = std::vector<std::shared_ptr<MonitoredApplication>>;

} // namespace vestril::app
