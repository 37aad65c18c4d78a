/*
 * Exercises the chain by which mandatory inputs block their slide: an element reports to its
 * container, the container works out its own validity and reports upward only when that changes. A
 * fake element and a recording slide stand at the two ends, with the real container between them.
 * Elements register themselves only when invalid, so tests that need a valid one in the table
 * report it by hand. The last tests cover lifetimes, since elements, containers and slides can
 * disappear in either order.
 */
#include "Application/Containers/ContainerViewModel.h"
#include "Configuration/Components/ComponentItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vestril::app {
namespace {

// An input as the supervision sees it: it reports whenever its validity changes while it has a
// supervisor, and when it receives one while invalid.
class FakeElement : public MandatorySupervised {
public:
    // The list for shown names is borrowed, not owned, and may be null, in which case the element
    // records nothing.
    explicit FakeElement(bool valid, std::string name = {}, std::vector<std::string>* shown = nullptr)
        : m_valid(valid), m_name(std::move(name)), m_shown(shown) {}

    bool isValid() const override { return m_valid; }
    // The element itself decides whether there is something to show, so a container may call this
    // on valid elements as well.
    void showInvalidState() override {
        if (m_shown && !m_valid)
            m_shown->push_back(m_name);
    }

    void setValid(bool valid) {
        const bool changed = valid != m_valid;
        // The new validity is stored before reporting because the supervisor calls isValid()
        // during the report. Setting the same value again reports nothing.
        m_valid = valid;
        if (changed)
            report();
    }

protected:
    // A valid element stays silent when it gets a supervisor, so the container does not know about
    // it until it first changes or is reported by hand.
    void mandatorySupervisorDidChange() override {
        if (!m_valid)
            report();
    }

private:
    void report() {
        // The supervisor is looked up at each report and may be null, either because none was set
        // or because it has been destroyed.
        if (auto* supervisor = mandatorySupervisor())
            supervisor->mandatoryElementDidChange(*this);
    }

    bool m_valid;
    std::string m_name;
    std::vector<std::string>* m_shown;
};

// A slide's model as the container sees it: records the validity of each report.
class RecordingSupervisor : public MandatorySupervisor {
public:
    std::vector<bool> reports;

    void mandatoryElementDidChange(MandatorySupervised& element) override {
        // The slide registers the container as an element of its own, which lets a test find it
        // there by its identifier.
        mandatoryElements().insert(element);
        reports.push_back(element.isValid());
    }
};

class ContainerViewModelTest : public testing::Test {
protected:
    // The slide is declared before the container that receives its address, so it is built first
    // and destroyed last.
    RecordingSupervisor slide;
    ContainerViewModel container{config::ContainerItem(), &slide};
};

TEST_F(ContainerViewModelTest, StartsValidAndSilentWithoutMandatoryElements) {
    EXPECT_TRUE(container.isValid());
    EXPECT_TRUE(container.mandatoryElements().empty());
    EXPECT_EQ(container.mandatorySupervisor(), &slide);
    FakeElement valid(true);
    valid.setMandatorySupervisor(&container);
    container.showInvalidState();
    EXPECT_TRUE(container.isValid());
    EXPECT_TRUE(slide.reports.empty());
}

TEST_F(ContainerViewModelTest, ReportsUpwardOnlyWhenItsValidityChanges) {
    FakeElement first(false);
    FakeElement second(false);
    // The first invalid element turns the container from valid to invalid, which gives the slide
    // its single false.
    first.setMandatorySupervisor(&container);
    EXPECT_FALSE(container.isValid());
    EXPECT_EQ(slide.reports, std::vector<bool>{false});
    EXPECT_EQ(slide.mandatoryElements().find(container.mandatoryIdentifier()), &container);

    second.setMandatorySupervisor(&container);
    // One element becomes valid while the other is still invalid, so the container's validity does
    // not change and the slide hears nothing. Only the second element's change brings the true.
    first.setValid(true);
    EXPECT_FALSE(container.isValid());
    EXPECT_EQ(slide.reports, std::vector<bool>{false});

    second.setValid(true);
    EXPECT_TRUE(container.isValid());
    EXPECT_EQ(slide.reports, (std::vector<bool>{false, true}));
    // Elements that have become valid stay in the table; they are only removed explicitly or by
    // being destroyed.
    EXPECT_EQ(container.mandatoryElements().size(), 2U);
}

TEST_F(ContainerViewModelTest, ARepeatedReportReplacesTheElementsEntry) {
    FakeElement element(false);
    element.setMandatorySupervisor(&container);
    // The table is keyed by the element's identifier, so three reports of one element leave one
    // entry, and the unchanged validity is not reported again.
    container.mandatoryElementDidChange(element);
    container.mandatoryElementDidChange(element);
    EXPECT_EQ(container.mandatoryElements().size(), 1U);
    EXPECT_EQ(slide.reports, std::vector<bool>{false});
}

TEST_F(ContainerViewModelTest, ShowsTheInvalidStateOfEveryElementInTheOrderTheyReported) {
    std::vector<std::string> shown;
    // The elements are declared in a different order from the one they report in, so the expected
    // list can only come from the order of the reports.
    FakeElement last(false, "last", &shown);
    FakeElement valid(true, "valid", &shown);
    FakeElement first(false, "first", &shown);
    first.setMandatorySupervisor(&container);
    container.mandatoryElementDidChange(valid);
    last.setMandatorySupervisor(&container);
    container.showInvalidState();
    EXPECT_EQ(shown, (std::vector<std::string>{"first", "last"}));
}

TEST_F(ContainerViewModelTest, ARemovedElementNoLongerBlocksItsContainer) {
    FakeElement hidden(false);
    FakeElement other(true);
    hidden.setMandatorySupervisor(&container);
    other.setMandatorySupervisor(&container);
    container.mandatoryElementDidChange(other);

    // An unknown identifier changes nothing: the container stays invalid and the slide gets no
    // extra report.
    container.mandatoryElementWasRemoved(QUuid::createUuid());
    EXPECT_FALSE(container.isValid());
    container.mandatoryElementWasRemoved(hidden.mandatoryIdentifier());
    EXPECT_TRUE(container.isValid());
    EXPECT_EQ(container.mandatoryElements().elements(), std::vector<MandatorySupervised*>{&other});
    EXPECT_EQ(slide.reports, (std::vector<bool>{false, true}));
}

TEST_F(ContainerViewModelTest, ADestroyedElementLeavesTheTable) {
    auto element = std::make_unique<FakeElement>(false);
    element->setMandatorySupervisor(&container);
    // The identifier is copied before the element is destroyed, since it is needed afterwards to
    // look for the entry.
    const auto identifier = element->mandatoryIdentifier();
    element.reset();
    EXPECT_EQ(container.mandatoryElements().find(identifier), nullptr);
    EXPECT_TRUE(container.mandatoryElements().empty());
    // This would reach the destroyed element if its entry were still in the table.
    container.showInvalidState();
}

TEST(MandatorySupervisionTest, ElementsHoldTheirSupervisorWeakly) {
    FakeElement element(true);
    {
        auto container = std::make_unique<ContainerViewModel>(config::ContainerItem());
        element.setMandatorySupervisor(container.get());
        EXPECT_EQ(element.mandatorySupervisor(), container.get());
    }
    EXPECT_EQ(element.mandatorySupervisor(), nullptr);
    // With the supervisor gone, this change finds a null pointer and reports to nobody. It also
    // leaves the element invalid, which the next part relies on.
    element.setValid(false);

    // A container whose slide is gone re-evaluates without reporting.
    auto slide = std::make_unique<RecordingSupervisor>();
    ContainerViewModel container(config::ContainerItem(), slide.get());
    slide.reset();
    // The invalid element reports as soon as it gets the container, so the container turns invalid
    // at a moment when it has no slide to tell.
    element.setMandatorySupervisor(&container);
    EXPECT_FALSE(container.isValid());
    EXPECT_EQ(container.mandatorySupervisor(), nullptr);
}

TEST(MandatorySupervisionTest, EveryElementHasItsOwnConstantIdentifier) {
    FakeElement first(true);
    FakeElement second(true);
    EXPECT_FALSE(first.mandatoryIdentifier().isNull());
    EXPECT_NE(first.mandatoryIdentifier(), second.mandatoryIdentifier());
    const auto identifier = first.mandatoryIdentifier();
    RecordingSupervisor supervisor;
    first.setMandatorySupervisor(&supervisor);
    EXPECT_EQ(first.mandatoryIdentifier(), identifier);
}

} // namespace
} // namespace vestril::app
