/*
 * Checks how a termination event becomes a request to the session and how a refusal comes back as
 * an exception. A fake session control stands in for the system: it records what it is asked and
 * returns the failure a test has set. The last test covers the step before that, turning a
 * configured word into an event.
 */
#include "Application/Core/VestrilError.h"
#include "Application/SystemEvents/TerminationEventSender.h"
#include "Platform/Session/SessionControl.h"

#include <gtest/gtest.h>

namespace vestril::app {
namespace {

using platform::SessionControlFailure;
using platform::SessionRequest;

class FakeSessionControl : public platform::SessionControl {
public:
    // The request is recorded whether or not a failure is set. An empty result means success,
    // which is what a new fake answers.
    std::optional<SessionControlFailure> request(SessionRequest request) override {
        requests.push_back(request);
        return failure;
    }
    std::vector<SessionRequest> requests;
    std::optional<SessionControlFailure> failure;
};

TEST(TerminationEventSenderTest, EachEventAsksTheSystemForItsRequest) {
    const std::vector<std::pair<TerminationEvent, SessionRequest>> rows{
        {TerminationEvent::sleep, SessionRequest::suspend},
        {TerminationEvent::shutdown, SessionRequest::powerOff},
        {TerminationEvent::logout, SessionRequest::terminateSession},
        {TerminationEvent::restart, SessionRequest::reboot},
    };
    for (const auto& [event, request] : rows) {
        // A new fake for each row, so that its list holds this row's request alone and a second,
        // unwanted request would show.
        auto control = std::make_shared<FakeSessionControl>();
        TerminationEventSender(control).send(event);
        EXPECT_EQ(control->requests, std::vector<SessionRequest>{request});
    }
}

TEST(TerminationEventSenderTest, AFailureThrowsTheUnbuiltEventError) {
    struct Row {
        SessionControlFailure failure;
        std::string description;
    };
    // The stage decides the wording: a failure while sending gives a fixed sentence and drops
    // "Access denied", while a failure while addressing passes the system's message on.
    const std::vector<Row> rows{
        {{SessionControlFailure::Stage::sending, "Access denied"},
         "Error while building the Apple Event to restart. Apple event unsuccesfully sent"},
        {{SessionControlFailure::Stage::addressing, "PID 12 does not belong to any known session"},
         "Error while building the Apple Event to restart. PID 12 does not belong to any known session"},
    };
    for (const auto& row : rows) {
        auto control = std::make_shared<FakeSessionControl>();
        control->failure = row.failure;
        try {
            TerminationEventSender(control).send(TerminationEvent::restart);
            // Reached only if send() returns normally; without it a missing exception would go
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const VestrilError& error) {
            EXPECT_NE(error.as<VestrilError::TerminationEventUnbuilt>(), nullptr);
            EXPECT_EQ(error.description(), row.description);
        }
    }
}

TEST(TerminationEventSenderTest, OnlyTheFourLowerCaseRawValuesAreEvents) {
    EXPECT_EQ(TerminationEventSender::event("sleep"), TerminationEvent::sleep);
    EXPECT_EQ(TerminationEventSender::event("shutdown"), TerminationEvent::shutdown);
    EXPECT_EQ(TerminationEventSender::event("logout"), TerminationEvent::logout);
    EXPECT_EQ(TerminationEventSender::event("restart"), TerminationEvent::restart);
    // Case and spacing count. "reboot" is the name of the session request, not of the event, and
    // is refused as well.
    for (const char* text : {"Sleep", "RESTART", "", "log out", "reboot"}) {
        EXPECT_EQ(TerminationEventSender::event(text), std::nullopt) << text;
    }
}

} // namespace
} // namespace vestril::app
