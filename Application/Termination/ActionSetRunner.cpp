#include "Application/Termination/ActionSetRunner.h"

#include <QUuid>

namespace vestril::app {

ActionSet::ActionSet(config::TriggeredActionSetItem setItem)
    : id(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString()),
      item(std::move(setItem)) {}

} // namespace vestril::app
