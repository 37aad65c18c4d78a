#include "Application/Root/SideContainerMandatorySupervisor.h"

#include "Application/Containers/ContainerViewController.h"

namespace vestril::app {

SideContainerMandatorySupervisor::SideContainerMandatorySupervisor(ContainerViewController& sideContainer)
    : m_sideContainer(&sideContainer) {}

bool SideContainerMandatorySupervisor::isSideContainerValid() const {
    return !m_sideContainer || m_sideContainer->viewModel().isValid();
}

void SideContainerMandatorySupervisor::showSideContainerInvalidState() {
    if (m_sideContainer) {
        m_sideContainer->viewModel().showInvalidState();
    }
}

} // namespace vestril::app
