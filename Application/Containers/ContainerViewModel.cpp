/*
 * Folds the states of the table's mandatory elements into one validity for the container. Both
 * entry points change the table first and re-evaluate after, so the result rests on the current
 * entries.
 */
#include "Application/Containers/ContainerViewModel.h"

#include "Configuration/Components/ComponentItem.h"

#include <utility>

namespace vestril::app {

ContainerViewModel::ContainerViewModel(config::ContainerItem item, MandatorySupervisor* supervisor)
    : m_item(std::move(item)) {
    setMandatorySupervisor(supervisor);
}

ContainerViewModel::~ContainerViewModel() = default;

void ContainerViewModel::showInvalidState() {
    for (auto* element : mandatoryElements().elements())
        element->showInvalidState();
}

void ContainerViewModel::mandatoryElementDidChange(MandatorySupervised& element) {
    mandatoryElements().insert(element);
    evaluateValidity();
}

void ContainerViewModel::mandatoryElementWasRemoved(const QUuid& identifier) {
    if (mandatoryElements().remove(identifier))
        evaluateValidity();
}

void ContainerViewModel::evaluateValidity() {
    const bool valid = mandatoryElements().allValid();
    if (valid == m_isValid)
        return;
    // Stored before the supervisor is told, so a supervisor that calls isValid() during the
    // notification reads the new value.
    m_isValid = valid;
    if (auto* supervisor = mandatorySupervisor())
        supervisor->mandatoryElementDidChange(*this);
}

} // namespace vestril::app
