/*
 * Checks that variables met while decoding are recorded in the context of the session that is
 * current on the calling thread, and that the list of records reads like a sorted set. The session
 * tests decode a small container at Slides[0] and compare the context's records with an expected
 * set. They reach the context through the live session or through the pointer that finish()
 * returns, and finishing a nested session makes the outer one current again. The list tests need
 * no session: they insert into a VariablesRecords directly.
 */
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
#include <vector>

namespace vestril::config::test {
namespace {

using Record = VariablesRecords::Record;

// The decoder starts at the path Slides[0], so the one component's text is recorded at
// Slides[0].Components[0]. The session tests drop the returned item and look only at what decoding
// left in the context.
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
    // Declared outside the block because the context must outlive its session: the records are
    // read after the session object is gone.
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
        // This session ends by its destructor, without finish() and after a decoding that threw.
        // Its ${SECOND} record must not turn up in the third session.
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
    // Opened only after the decoding, so a record that was kept somewhere for the next session
    // would show up here.
    DecodingSession session;
    EXPECT_TRUE(session.context().populatableRecords.records.empty());
}

TEST(DecodingContext, SessionsNestAndBelongToTheirThread) {
    DecodingSession outer;
    {
        DecodingSession inner;
        EXPECT_EQ(DecodingContext::current(), &inner.context());
        // The policy std::launch::async is needed: a deferred call would run inside get() on this
        // same thread and see the inner context. On a thread of its own the lambda finds no
        // current context.
        EXPECT_EQ(std::async(std::launch::async, [] { return DecodingContext::current(); }).get(), nullptr);
        inner.finish();
        EXPECT_EQ(DecodingContext::current(), &outer.context()) << "finishing ends the inner session's turn";
        EXPECT_THROW(inner.finish(), std::logic_error);
    }
    // Destroying the inner session, which has already finished, must not end the outer one's turn
    // as well.
    EXPECT_EQ(DecodingContext::current(), &outer.context());
}

// The records come in decoding order and are read in a set's order, each once, whatever reads
// came between: after each batch the list holds what a set given the same records holds.
TEST(VariablesRecordList, ReadsAsASetOfTheRecordsAddedSoFar) {
    // Some of these records share a path and differ in names, others share the names and differ in
    // path, so comparing only one of the two would merge records that are distinct.
    const Record plainSlide{{}, "Slides[0]"};
    const Record plainTitle{{}, "Slides[0].Title"};
    const Record nameAtSlide{{"NAME"}, "Slides[0]"};
    const Record namesAtSlide{{"NAME", "USER"}, "Slides[0]"};
    const Record userAtTitle{{"USER"}, "Slides[0].Title"};
    const struct {
        const char* name;
        std::vector<std::vector<Record>> batches;
    } cases[] = {
        {"nothing added", {{}}},
        {"added out of order", {{userAtTitle, plainTitle, namesAtSlide, plainSlide, nameAtSlide}}},
        {"repeated side by side and apart",
         {{plainSlide, plainSlide, userAtTitle, plainSlide, userAtTitle, plainSlide}}},
        {"read between additions", {{userAtTitle, plainSlide}, {nameAtSlide, plainTitle}, {namesAtSlide}}},
        {"repeated across reads",
         {{nameAtSlide, plainTitle}, {plainTitle, nameAtSlide, plainSlide}, {plainSlide}}},
        {"read before any addition", {{}, {plainTitle, plainSlide}}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        VariablesRecords records;
        std::set<Record> expected;
        for (const auto& batch : testCase.batches) {
            for (const Record& record : batch) {
                records.insert(record);
                expected.insert(record);
            }
            // The checks run after each batch, so the next batch goes into a list that has already
            // been read. A list that put itself in order only at the first read would fail the
            // cases with several batches.
            EXPECT_EQ(records.records, expected);
            EXPECT_EQ(records.records.size(), expected.size());
            EXPECT_EQ(records.records.empty(), expected.empty());
            // Turning the list into a real set checks the records it hands out, apart from its own
            // comparison with a set.
            EXPECT_EQ(std::set<Record>(records.records), expected);
            // Asks for all five records after each batch, so those not yet added must be reported
            // as absent.
            for (const Record& record : {plainSlide, plainTitle, nameAtSlide, namesAtSlide, userAtTitle}) {
                EXPECT_EQ(records.records.contains(record), expected.contains(record));
            }
        }
    }
}

// The sets hold one record less, one record more, and equally many with one path changed.
// Comparing sizes alone would miss the last, and looking for the records of one side in the other
// would miss one of the first two.
TEST(VariablesRecordList, DiffersFromASetThatHoldsOneRecordMoreOrLess) {
    VariablesRecords records;
    records.insert({{"NAME"}, "Slides[0]"});
    records.insert({{}, "Slides[0]"});
    EXPECT_FALSE(records.records == (std::set<Record>{{{}, "Slides[0]"}}));
    EXPECT_FALSE(records.records ==
                 (std::set<Record>{{{}, "Slides[0]"}, {{"NAME"}, "Slides[0]"}, {{}, "Slides"}}));
    EXPECT_FALSE(records.records == (std::set<Record>{{{}, "Slides[0]"}, {{"NAME"}, "Slides[1]"}}));
}

} // namespace
} // namespace vestril::config::test
