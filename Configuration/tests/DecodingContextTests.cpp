#include "CodingTestPrinters.h"
#include "Configuration/Decoding/DecodingSession.h"
#include "KeyTestItems.h"
#include "KeyTestSupport.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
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

TEST(DecodingContext, EachSessionWritesIntoItsOwnContextOnly) {
    std::shared_ptr<DecodingContext> first;
    {
        DecodingSession session;
        EXPECT_EQ(DecodingContext::current(), &session.context());
        decodeContainer("${FIRST}");
        first = session.finish();
        EXPECT_EQ(DecodingContext::current(), nullptr) << "a finished session is no longer current";
    }
    EXPECT_EQ(first->populatableRecords.records, recordsOfFirst);
    {
        DecodingSession failing;
        decodeContainer("${SECOND}");
        EXPECT_THROW(TestContainerItem::decode(Decoder(dictionaryOf({}))), ConfigurationError);
    }
    DecodingSession third;
    decodeContainer("${THIRD}");
    EXPECT_EQ(third.context().populatableRecords.records, recordsOf("THIRD"))
        << "each decoding starts from a fresh context";
    EXPECT_EQ(first->populatableRecords.records, recordsOfFirst)
        << "a later decoding never reaches an earlier one";
}

TEST(DecodingContext, WithoutASessionNothingIsRecorded) {
    decodeContainer("${OUTSIDE}");
    EXPECT_EQ(DecodingContext::current(), nullptr);
    DecodingSession session;
    EXPECT_TRUE(session.context().populatableRecords.records.empty());
}

TEST(DecodingContext, SessionsNestAndBelongToTheirThread) {
    DecodingSession outer;
    {
        DecodingSession inner;
        EXPECT_EQ(DecodingContext::current(), &inner.context());
        EXPECT_EQ(std::async(std::launch::async, [] { return DecodingContext::current(); }).get(), nullptr);
        inner.finish();
        EXPECT_EQ(DecodingContext::current(), &outer.context()) << "finishing ends the inner session's turn";
        EXPECT_THROW(inner.finish(), std::logic_error);
    }
    EXPECT_EQ(DecodingContext::current(), &outer.context());
}

} // namespace
} // namespace vestril::config::test
