#include "CodingTestPrinters.h"
#include "Configuration/Decoding/DecodingSession.h"
#include "KeyTestItems.h"
#include "KeyTestSupport.h"

#include <gtest/gtest.h>

#include <future>
#include <set>
#include <stdexcept>
#include <string>

namespace vestril::config::test {
namespace {

using Record = VariablesRecords::Record;

TestContainerItem decodeContainer(const std::string& text) {
    return TestContainerItem::decode(
        Decoder(dictionaryOf({{"Components", arrayOf({dictionaryOf({{"Text", text}})})}}),
                {"Slides", ConfigCodingKey::index(0)}));
}

// The records of a decoded container: its one component's text and the container's empty tags.
std::set<Record> recordsOf(const std::string& name) {
    return {{{name}, "Slides[0].Components[0]"}, {{}, "Slides[0]"}};
}

const std::set<Record> recordsOfFirst = recordsOf("FIRST");

TEST(DecodingContext, aDecodingIsPublishedOnlyWhenItSucceeds) {
    DecodingSession::decodeAndPublish([] { return decodeContainer("${FIRST}"); });
    EXPECT_EQ(DecodingContext::published()->populatableRecords.records, recordsOfFirst);

    EXPECT_THROW(DecodingSession::decodeAndPublish([] {
                     decodeContainer("${SECOND}");
                     return TestContainerItem::decode(Decoder(dictionaryOf({})));
                 }),
                 ConfigurationError);
    EXPECT_EQ(DecodingContext::published()->populatableRecords.records, recordsOfFirst)
        << "a failed decoding leaves the published state untouched";

    DecodingSession::decodeAndPublish([] { return decodeContainer("${THIRD}"); });
    EXPECT_EQ(DecodingContext::published()->populatableRecords.records, recordsOf("THIRD"))
        << "each decoding starts from a fresh context";
}

TEST(DecodingContext, theRunningDecodingWritesIntoItsOwnContext) {
    DecodingSession::decodeAndPublish([] { return decodeContainer("${FIRST}"); });
    const auto before = DecodingContext::published();
    {
        DecodingSession session;
        EXPECT_EQ(DecodingContext::current(), &session.context());
        EXPECT_EQ(DecodingContext::active().get(), &session.context());
        decodeContainer("${INSIDE}");
        EXPECT_EQ(session.context().populatableRecords.records, recordsOf("INSIDE"));
        EXPECT_EQ(DecodingContext::published(), before);
    }
    EXPECT_EQ(DecodingContext::current(), nullptr);
    EXPECT_EQ(DecodingContext::published(), before) << "a session ended without publishing is dropped";
    EXPECT_EQ(DecodingContext::active(), before);
}

TEST(DecodingContext, withoutASessionNothingIsRecorded) {
    DecodingSession::decodeAndPublish([] { return decodeContainer("${FIRST}"); });
    decodeContainer("${OUTSIDE}");
    EXPECT_EQ(DecodingContext::published()->populatableRecords.records, recordsOfFirst);
}

TEST(DecodingContext, sessionsNestAndBelongToTheirThread) {
    DecodingSession outer;
    {
        DecodingSession inner;
        EXPECT_EQ(DecodingContext::current(), &inner.context());
        EXPECT_EQ(std::async(std::launch::async, [] { return DecodingContext::current(); }).get(), nullptr);
        inner.publish();
        EXPECT_EQ(DecodingContext::current(), &outer.context()) << "publishing ends the inner session's turn";
        EXPECT_THROW(inner.publish(), std::logic_error);
    }
    EXPECT_EQ(DecodingContext::current(), &outer.context());
}

TEST(DecodingContext, thePublishedContextIsReadableFromAnyThread) {
    DecodingSession::decodeAndPublish([] { return decodeContainer("${FIRST}"); });
    const auto seen = std::async(std::launch::async, [] { return DecodingContext::published(); }).get();
    EXPECT_EQ(seen->populatableRecords.records, recordsOfFirst);
}

} // namespace
} // namespace vestril::config::test
