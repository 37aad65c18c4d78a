/*
 * Passes the validity question and the request to show the invalid state on to the side
 * container's model, held by reference and so required to outlive this object.
 */
#include "Application/Root/SideContainerMandatorySupervisor.h"

#include "Application/Containers/ContainerViewModel.h"

namespace vestril::app {

SideContainerMandatorySupervisor::SideContainerMandatorySupervisor(ContainerViewModel& containerViewModel)
    : m_containerViewModel(containerViewModel) {}

bool SideContainerMandatorySupervisor::isSideContainerValid() const {
    return m_containerViewModel.isValid();
}

void SideContainerMandatorySupervisor::showSideContainerInvalidState() {
    m_containerViewModel.showInvalidState();
}

} // namespace vestril::app
