#pragma once

#include "Configuration/Coding/ConfigurationEnums.h"
#include "Configuration/Items/MonitorAppItem.h"
#include "Configuration/Items/MonitorFileItem.h"
#include "Configuration/Keys/KindVariant.h"

namespace vestril::config {

// One entry of the monitoring section's "Monitors": the kind named by its "Type" text, with that
// kind's keys read from the same dictionary. A "Type" that names no kind fails at the entry's
// path, listing the two kinds.
class MonitorItem : public KindVariant<MonitorItem, MonitorItemTypeIdentifier, MonitorItemProtocol,
                                       MonitorAppItem, MonitorFileItem> {
public:
    using TypeIdentifier = MonitorItemTypeIdentifier;
    using App = MonitorAppItem;
    using File = MonitorFileItem;

    using KindVariant::KindVariant;
};

// Compiled once, in a key-wrapper file of the model.
extern template class KeyWrapper<std::vector<MonitorItem>>;

} // namespace vestril::config
