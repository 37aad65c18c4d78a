#pragma once

#include "Application/Components/MandatorySupervision.h"

#include <vector>

namespace vestril::app::test {

// A slide's model as a container sees it: keeps each reporter and the validity of each report.
class RecordingSupervisor : public MandatorySupervisor {
public:
    std::vector<bool> reports;

    void mandatoryElementDidChange(MandatorySupervised& element) override {
        mandatoryElements().insert(element);
        reports.push_back(element.isValid());
    }
};

} // namespace vestril::app::test
