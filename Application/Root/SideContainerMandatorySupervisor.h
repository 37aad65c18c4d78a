#pragma once

#include "Application/Containers/MandatorySupervision.h"
#include "Application/Slides/ContentViewModelDelegates.h"

#include <QPointer>

namespace vestril::app {

class ContainerViewController;

// Holds the side container's model for the slide content model: the side container reports to
// nobody, but its invalid mandatory elements hold quitting back.
class SideContainerMandatorySupervisor : public MandatorySupervisor,
                                         public ContentViewModelTerminationDelegate {
public:
    explicit SideContainerMandatorySupervisor(ContainerViewController& sideContainer);

    // Reports are ignored: moving between slides does not look at the side container.
    void mandatoryElementDidChange(MandatorySupervised&) override {}

    // Valid once the side container is gone.
    bool isSideContainerValid() const override;
    void showSideContainerInvalidState() override;

private:
    QPointer<ContainerViewController> m_sideContainer;
};

} // namespace vestril::app
