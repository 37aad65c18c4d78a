#pragma once

#include <QString>

namespace vestril::notifier::NotificationName {

// "com.corvane.vestril.monitorUpdate": a script reports an installation state.
const QString& monitorUpdate();
// "com.corvane.vestril.customTrigger": a script fires a named trigger.
const QString& customTrigger();

} // namespace vestril::notifier::NotificationName
