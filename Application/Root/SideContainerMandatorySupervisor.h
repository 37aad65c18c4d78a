#pragma once

#include "Application/Components/MandatorySupervision.h"
#include "Application/Slides/ContentViewModelDelegates.h"

namespace vestril::app {

class ContainerViewModel;

// Holds the side container's model for the slide content model: the side container reports to
// nobody, but its invalid mandatory elements hold quitting back. The root view controller keeps it
// no longer than the side container it made it for.
class SideContainerMandatorySupervisor : public MandatorySupervisor,
                                         public ContentViewModelTerminationDelegate {
public:
    explicit SideContainerMandatorySupervisor(ContainerViewModel& containerViewModel);

    ContainerViewModel& containerViewModel() const { return m_containerViewModel; }

    // Reports are ignored: moving between slides does not look at the side container.
    void mandatoryElementDidChange(MandatorySupervised&) override {}

    bool isSideContainerValid() const override;
    void showSideContainerInvalidState() override;

private:
    ContainerViewModel& m_containerViewModel;
};

} // namespace vestril::app
