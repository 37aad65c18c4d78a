#pragma once

#include "Application/Components/MandatorySupervision.h"
#include "Configuration/Components/ContainerItem.h"

namespace vestril::app {

// The model of one container: the supervisor of its mandatory component views and one element of
// its slide. It starts valid with an empty table and tells its own supervisor only when its
// validity changes.
class ContainerViewModel : public MandatorySupervised, public MandatorySupervisor {
public:
    explicit ContainerViewModel(config::ContainerItem item, MandatorySupervisor* supervisor = nullptr);
    ~ContainerViewModel() override;

    const config::ContainerItem& item() const { return m_item; }

    bool isValid() const override { return m_isValid; }
    // Every element of the table shows its state, in the table's order.
    void showInvalidState() override;

    // Stores the element under its identifier, then re-evaluates.
    void mandatoryElementDidChange(MandatorySupervised& element) override;
    // The container removed the element's view: its entry goes and the container re-evaluates, so a
    // hidden input cannot block the slide.
    void mandatoryElementWasRemoved(const QUuid& identifier);

private:
    void evaluateValidity();

    config::ContainerItem m_item;
    bool m_isValid = true;
};

} // namespace vestril::app
