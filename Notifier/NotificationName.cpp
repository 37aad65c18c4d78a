#include "Notifier/NotificationName.h"

namespace vestril::notifier::NotificationName {

const QString& monitorUpdate() {
    static const QString name = QStringLiteral("com.corvane.vestril.monitorUpdate");
    return name;
}

const QString& customTrigger() {
    static const QString name = QStringLiteral("com.corvane.vestril.customTrigger");
    return name;
}

} // namespace vestril::notifier::NotificationName
