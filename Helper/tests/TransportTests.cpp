// Frames, messages and their property lists: what both ends of the helper's socket read and write.
#include "Foundation/PlistWriter.h"
#include "Helper/Frame.h"
#include "Helper/HelperError.h"
#include "Helper/HelperIdentity.h"
#include "Helper/Message.h"
#include "Helper/WirePlist.h"
#include "ShellCommands/CompletionError.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace vestril::helper {

// Stands outside the unnamed namespace below, because GoogleTest looks for it in the namespace of
// the type. The kind is printed as its number in the enumeration.
void PrintTo(const MessageError& error, std::ostream* out) {
    *out << "MessageError(kind " << static_cast<int>(error.kind) << ": " << error.description << ")";
}

namespace {

// This and wrongShape build complete expected errors, so the tests compare the kind and the exact
// wording together.
MessageError unsupported(std::string description) {
    return {MessageError::Kind::unsupportedValue, std::move(description)};
}

MessageError wrongShape(std::string description) {
    return {MessageError::Kind::wrongShape, std::move(description)};
}

// Expected from both layers: fromBinaryPropertyList reports it for XML, and decodeRequest passes
// the same kind and text on for bytes that are no property list.
const MessageError notBinary{MessageError::Kind::notBinaryPropertyList, "it is not a binary property list"};

// Reads from a buffer like a socket that ends after it; counts what was asked for.
struct BufferSource {
    std::string bytes;
    // Counts the bytes handed out so far, not those asked for. A test can read it afterwards to
    // see how far a reader went.
    std::size_t offset = 0;
    ByteSource source() {
        // The function holds a pointer to this object, so the buffer must stay in place while the
        // source is used. A request for 10 bytes with 3 left returns 3, and the next one returns
        // 0, which a reader takes as the end of the stream, as with a socket.
        return [this](char* buffer, std::size_t size) -> ssize_t {
            const std::size_t count = std::min(size, bytes.size() - offset);
            std::memcpy(buffer, bytes.data() + offset, count);
            offset += count;
            return static_cast<ssize_t>(count);
        };
    }
};

// Frames a real body of that length and keeps the first four bytes, so a test can announce a
// length and then send something else. framed() itself sets no limit, which is why a header for
// 1048577 bytes can be made here.
std::string header(std::uint32_t length) {
    return framed(std::string(length, 'x')).substr(0, 4);
}

std::string binary(const PlistValue& value) {
    return toBinaryPropertyList(value).value();
}

using Entries = std::vector<std::pair<std::string, PlistValue>>;

// A later entry replaces an earlier one with the same key, so this cannot build a dictionary with
// a repeated key; the test for that case needs handwritten bytes.
PlistValue dictionary(const Entries& entries) {
    PlistDictionary result;
    for (const auto& [key, value] : entries) {
        result.insertOrAssign(key, value);
    }
    return PlistValue(std::move(result));
}

PlistValue texts(const std::vector<std::string>& values) {
    return PlistValue(std::vector<PlistValue>(values.begin(), values.end()));
}

// Takes a view with its own length, so null bytes inside the data are kept.
PlistValue data(std::string_view bytes) {
    return PlistValue(PlistData{{bytes.begin(), bytes.end()}});
}

std::string hexOf(const std::string& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    // The byte must be unsigned: with a signed char, 0xfc would be negative and the shift would
    // give an index before the table. As it is, 0xfc gives the digits 15 and 12, \"fc\".
    for (const unsigned char byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0xf];
    }
    return hex;
}

// The three frames share one source, so each read must stop exactly at the end of its own frame
// for the next to succeed. An empty message is a message and not the end, a body of exactly
// 1048576 bytes is still accepted, and a stream that ends between frames counts as closed.
TEST(Frame, ReadsMessagesOneAfterAnotherUpToTheLimit) {
    const std::string largest(maximumMessageSize, 'a');
    BufferSource buffer{framed("first") + framed("") + framed(largest)};
    const ByteSource source = buffer.source();
    EXPECT_EQ(readFrame(source).value(), "first");
    EXPECT_EQ(readFrame(source).value(), "");
    EXPECT_EQ(readFrame(source).value(), largest);
    EXPECT_EQ(readFrame(source).error().kind, FrameFault::Kind::closed);
}

// Separates a stream that ends before a frame begins, which is closed and has no description, from
// one that ends inside a header or a body, which is truncated. The oversized rows carry a body far
// shorter than announced and are still reported as oversized, so the length is judged before the
// body is missed.
TEST(Frame, FaultsOfTheStream) {
    struct Row {
        std::string name;
        std::string bytes;
        FrameFault::Kind kind;
        std::string description;
    };
    // The two null bytes need their explicit length, or the string would be empty and the row
    // would test a closed stream instead. The largest length is written out as bytes, since
    // header() would have to build a body of about 4 GiB for it.
    const std::vector<Row> rows{
        {"nothing", "", FrameFault::Kind::closed, ""},
        {"half a header", std::string("\0\0", 2), FrameFault::Kind::truncated,
         "The connection ended in the middle of a message"},
        {"a short body", header(10) + "abc", FrameFault::Kind::truncated,
         "The connection ended in the middle of a message"},
        {"one byte over the limit", header(maximumMessageSize + 1) + "abc", FrameFault::Kind::oversized,
         "The message of 1048577 bytes is over the limit of 1048576 bytes"},
        {"the largest length", "\xff\xff\xff\xff", FrameFault::Kind::oversized,
         "The message of 4294967295 bytes is over the limit of 1048576 bytes"},
    };
    for (const Row& row : rows) {
        BufferSource buffer{row.bytes};
        const auto result = readFrame(buffer.source());
        // Stops the test at a row that was read without a fault, because the lines below ask for
        // an error that would not exist.
        ASSERT_FALSE(result) << row.name;
        EXPECT_EQ(result.error().kind, row.kind) << row.name;
        EXPECT_EQ(result.error().description(), row.description) << row.name;
    }
}

TEST(Frame, AnOversizedMessageIsNotRead) {
    BufferSource buffer{header(maximumMessageSize + 1) + std::string(100, 'x')};
    EXPECT_FALSE(readFrame(buffer.source()));
    // Four bytes are the header alone. The 100 bytes behind it stay unread, so an announced length
    // over the limit costs the reader neither memory nor waiting.
    EXPECT_EQ(buffer.offset, 4u);
}

TEST(Frame, DescribesReadFailuresAndMalformedMessages) {
    // The inner parentheses are needed because the preprocessor splits macro arguments at commas
    // inside braces. The text after the colon is the system's own wording for ECONNRESET.
    EXPECT_EQ((FrameFault{FrameFault::Kind::readFailed, 0, ECONNRESET, {}}.description()),
              "The connection could not be read: Connection reset by peer");
    EXPECT_EQ(FrameFault::malformedMessage("it is not a binary property list").description(),
              "The message is not a valid request: it is not a binary property list");
}

// The values sit at the edges of the format: a number that needs more than 32 bits, one above the
// signed 64-bit range, text outside ASCII, data with null and 0xff bytes, an empty text in a list
// and an empty dictionary inside another.
TEST(WirePlist, RoundTripsEveryKindItCarries) {
    const PlistValue value = dictionary({
        {"flag", PlistValue{true}},
        {"number", wireInteger(std::uint64_t{1} << 40)},
        {"largest", wireInteger(UINT64_MAX)},
        {"text", PlistValue{std::string("Grüße, 世界")}},
        {"data", data(std::string_view("\x00\xff\x01", 3))},
        {"list", texts({"a", "", "c"})},
        {"nested", dictionary({{"empty", dictionary({})}})},
    });
    const PlistValue back = fromBinaryPropertyList(binary(value)).value();
    EXPECT_EQ(back, value);
    // The comparison above would also pass if the number had been stored wrongly in the first
    // place. Reading it back as an integer shows that 18446744073709551615 survives and does not
    // turn into -1.
    EXPECT_EQ(wireInteger(*back.asDictionary()->find("largest")), UINT64_MAX);
}

// These values are turned down by the writing side, before any bytes exist. The list whose second
// text is bad shows that the check goes into containers, and the key with a null character shows
// that keys are checked like texts. A lone 0xe9 is no UTF-8, since it opens a three-byte sequence
// that never continues.
TEST(WirePlist, RefusesWhatItCannotCarry) {
    EXPECT_EQ(toBinaryPropertyList(PlistValue{std::string("a\0b", 3)}).error(),
              unsupported("a text contains a null character"));
    EXPECT_EQ(toBinaryPropertyList(dictionary({{std::string("k\0", 2), PlistValue{true}}})).error(),
              unsupported("a key contains a null character"));
    EXPECT_EQ(toBinaryPropertyList(PlistValue{std::string("caf\xe9")}).error(),
              unsupported("a text is not UTF-8"));
    EXPECT_EQ(toBinaryPropertyList(texts({"fine", "caf\xe9"})).error(), unsupported("a text is not UTF-8"));
    EXPECT_EQ(toBinaryPropertyList(dictionary({{"real", PlistValue{1.5}}})).error(),
              unsupported("it holds a kind of value that is not used here"));
    EXPECT_EQ(toBinaryPropertyList(PlistValue{PlistDate{0}}).error(),
              unsupported("it holds a kind of value that is not used here"));
}

TEST(WirePlist, RefusesWhatItDoesNotRead) {
    // An ASCII string object holding a byte above 127: read back, it would not be the text that was sent.
    std::string latin = binary(PlistValue{std::string("cafe")});
    // Overwrites the last letter in place. The length of the object does not change, so the
    // offsets in the rest of the list stay valid and the text is the only thing wrong.
    latin[latin.find("cafe") + 3] = '\xe9';
    // A UTF-16 string object with a null character, which the reader itself lets through.
    std::string withNull = binary(PlistValue{std::string("caf\u00e9x")});
    // The é forces the text into two-byte units, in which x is a null byte followed by 'x'.
    // Replacing that second byte makes the unit a null character without moving anything else.
    withNull[withNull.find(std::string("\0x", 2)) + 1] = '\0';
    struct Row {
        std::string name;
        std::string bytes;
        MessageError error;
    };
    // The real and the date go through PlistWriter directly, because toBinaryPropertyList refuses
    // both kinds and could not produce the bytes. Faults found by the property list reader itself
    // come back as malformed with its own text, while values it can read but the wire does not use
    // are unsupported.
    const std::vector<Row> rows{
        {"latin", latin, unsupported("a text is not UTF-8")},
        {"null", withNull, unsupported("a text contains a null character")},
        {"xml", "<?xml version=\"1.0\"?><plist version=\"1.0\"><true/></plist>", notBinary},
        {"real", PlistWriter::toBinary(PlistValue{std::vector<PlistValue>{PlistValue{2.5}}}),
         unsupported("it holds a kind of value that is not used here")},
        {"date", PlistWriter::toBinary(dictionary({{"when", PlistValue{PlistDate{60}}}})),
         unsupported("it holds a kind of value that is not used here")},
        {"only the magic",
         "bplist00",
         {MessageError::Kind::malformed, "Invalid property list: the binary property list is truncated."}},
        // A dictionary of two entries under the key "a" (1 and 2), written by hand: no writer makes it.
        {"repeated key",
         std::string("bplist00"
                     "\xd2\x01\x01\x02\x03"
                     "\x51"
                     "a"
                     "\x10\x01"
                     "\x10\x02"
                     "\x08\x0d\x0f\x11",
                     23) +
             std::string(6, '\0') + std::string("\x01\x01", 2) + std::string(7, '\0') + "\x04" +
             std::string(8, '\0') + std::string(7, '\0') + "\x13",
         {MessageError::Kind::malformed, "the key \"a\" stands twice in one dictionary"}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(fromBinaryPropertyList(row.bytes).error(), row.error) << row.name;
    }
}

// The bytes of messages as the application's client and the helper have always written them: both
// ends, and a client of another build, read each other only while they stay the same.
TEST(Message, TheBytesOnTheWireStayTheSame) {
    struct Row {
        std::string name;
        Result<std::string, MessageError> encoded;
        std::string hex;
    };
    // A failing row means that the wire format has changed. Replacing the expected text would make
    // the test pass but would leave the two ends unable to rely on each other across builds. The
    // rows cover nested lists with text outside ASCII, a large id, and a reply with an error and
    // one with an output.
    const std::vector<Row> rows{
        {"processes",
         encode(Request{7,
                        ExecuteProcesses{{{"/bin/echo", {"a b", "\u00fc"}}, {"/usr/bin/wc", {}}},
                                         "echo 'a b' \u00fc | wc"},
                        true}),
         "62706c6973743030d401030514020406155269641007596f7065726174696f6e5f101165786563757465526177436f6d"
         "6d616e6459617267756d656e7473d2071208135970726f636573736573a2090fd20a050b0c5e65786563757461626c65"
         "50617468592f62696e2f6563686fa20d0e536120626100fcd20a0510115b2f7573722f62696e2f7763a05b646973706c"
         "6179546578746f1011006500630068006f002000270061002000620027002000fc0020007c0020007700635a77616e74"
         "735265706c79090811141620343e434d5055646e7175787d898a96bbc600000000000001010000000000000016000000"
         "000000000000000000000000c7"},
        {"an id above the signed range",
         encode(Request{0xfffffffffffffffeULL, KeychainSaveOrUpdate{"v", "t", "d"}, false}),
         "62706c6973743030d40103050d0204060e52696413fffffffffffffffe596f7065726174696f6e5f10146b6579636861"
         "696e536176654f7255706461746559617267756d656e7473d307090b080a0c5576616c75655176557469746c6551745b"
         "6465736372697074696f6e51645a77616e74735265706c79080811141d273e484f55575d5f6b6d780000000000000101"
         "000000000000000f00000000000000000000000000000079"},
        {"an error", encode(Reply{9, std::nullopt, RemoteError{"Commander.CompletionError", 3, "text"}}),
         "62706c6973743030d2010302045269641009556572726f72d305070906080a56646f6d61696e5f1019436f6d6d616e64"
         "65722e436f6d706c6574696f6e4572726f7254636f646510035b6465736372697074696f6e5474657874080d1012181f"
         "26424749550000000000000101000000000000000b0000000000000000000000000000005a"},
        {"an output", encode(Reply{10, std::string("out\n"), std::nullopt}),
         "62706c6973743030d201030204526964100a566f7574707574546f75740a080d10121900000000000001010000000000"
         "0000050000000000000000000000000000001e"},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(row.encoded) << row.name;
        EXPECT_EQ(hexOf(*row.encoded), row.hex) << row.name;
    }
    // Picks the row with the large id by its position, so a row added before it must move this
    // index. The id is above the signed 64-bit range and must not come back negative or cut short.
    const auto large = decodeRequest(*rows[1].encoded);
    ASSERT_TRUE(large);
    EXPECT_EQ(large->id, 0xfffffffffffffffeULL);
}

TEST(Message, RequestsRoundTrip) {
    // The arguments hold what a shell would treat specially: a space, an empty text, a pipe sign
    // inside \"a|b\" and an unexpanded ${NAME}. They must come back as the same separate
    // arguments. Stop is sent without wanting a reply, because decodeRequest refuses it otherwise.
    const std::vector<Request> requests{
        {1, ExecuteCommand{"/bin/echo", {"a b", ""}}, true},
        {2, ExecuteRawCommand{"ls -l | grep x"}, false},
        {3, ExecuteProcesses{{{"echo", {"a|b"}}, {"tr", {"a", "b"}}}, "echo ${NAME} | tr a b"}, true},
        {4, ExecuteScript{"/tmp/script.sh", {"one"}}, true},
        {5, KeychainSaveOrUpdate{"sécret", "jamfBasicAuth", "Vestril MDM credential"}, true},
        {6, RetrieveItem{"jamfBasicAuth"}, true},
        {7, Stop{}, false},
    };
    for (const Request& request : requests) {
        const auto bytes = encode(request);
        ASSERT_TRUE(bytes) << operationName(request.call);
        EXPECT_EQ(decodeRequest(*bytes).value(), request) << operationName(request.call);
    }
}

// Decoding is strict: a missing key, a value of the wrong kind, an unknown operation and an
// unexpected key are each refused, with a reason that names the key or operation and where it
// stood.
TEST(Message, RequestsOfTheWrongShape) {
    const PlistValue noArguments = dictionary({});
    const auto request = [](const Entries& entries) { return binary(dictionary(entries)); };
    struct Row {
        std::string bytes;
        std::string reason;
        // Rows that give no kind expect wrongShape; the first row sets its own, because its bytes
        // fail before there is a shape to look at.
        MessageError::Kind kind = MessageError::Kind::wrongShape;
    };
    // The request that holds nothing but a text as its id is reported for that id and not for the
    // keys it lacks, so the id is checked before the rest is missed. The executeRawCommand row has
    // a process without any keys, and the reason then speaks of the process instead of the
    // arguments.
    const std::vector<Row> rows{
        {"not a property list", notBinary.description, notBinary.kind},
        {binary(texts({"a"})), "the request is not a dictionary"},
        {request({{"operation", PlistValue{std::string("stop")}},
                  {"arguments", noArguments},
                  {"wantsReply", PlistValue{false}}}),
         "the key \"id\" is missing from the request"},
        {request({{"id", PlistValue{std::string("1")}}}), "the key \"id\" of the request is not an integer"},
        {request({{"id", wireInteger(1)},
                  {"operation", PlistValue{std::string("format")}},
                  {"arguments", noArguments},
                  {"wantsReply", PlistValue{false}}}),
         "the operation \"format\" is unknown"},
        {request({{"id", wireInteger(1)},
                  {"operation", PlistValue{std::string("executeCommand")}},
                  {"arguments",
                   dictionary({{"executablePath", PlistValue{std::string("ls")}},
                               {"arguments", PlistValue{std::vector<PlistValue>{PlistValue{true}}}}})},
                  {"wantsReply", PlistValue{true}}}),
         "the key \"arguments\" of the arguments holds a value that is not a text"},
        {request({{"id", wireInteger(1)},
                  {"operation", PlistValue{std::string("retrieveItem")}},
                  {"arguments",
                   dictionary({{"title", PlistValue{std::string("t")}}, {"service", PlistValue{true}}})},
                  {"wantsReply", PlistValue{true}}}),
         "the key \"service\" of the arguments is not expected"},
        {request(
             {{"id", wireInteger(1)},
              {"operation", PlistValue{std::string("executeRawCommand")}},
              {"arguments", dictionary({{"processes", PlistValue{std::vector<PlistValue>{dictionary({})}}},
                                        {"displayText", PlistValue{std::string("x")}}})},
              {"wantsReply", PlistValue{true}}}),
         "the key \"executablePath\" is missing from a process"},
        {request({{"id", wireInteger(1)},
                  {"operation", PlistValue{std::string("stop")}},
                  {"arguments", noArguments},
                  {"wantsReply", PlistValue{true}}}),
         "the operation \"stop\" is never answered"},
        {request({{"id", wireInteger(1)},
                  {"operation", PlistValue{std::string("stop")}},
                  {"arguments", noArguments},
                  {"wantsReply", PlistValue{false}},
                  {"extra", PlistValue{true}}}),
         "the key \"extra\" of the request is not expected"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(decodeRequest(row.bytes).error(), (MessageError{row.kind, row.reason}));
    }
}

TEST(Message, RepliesRoundTripAndCarryOneOutcome) {
    // The third reply has neither output nor error and is valid: it tells the caller that the call
    // ended without a text.
    const std::vector<Reply> replies{
        {1, std::string("output\n"), std::nullopt},
        {2, std::nullopt, RemoteError{"Commander.CompletionError", 0, "text"}},
        {3, std::nullopt, std::nullopt},
    };
    for (const Reply& reply : replies) {
        EXPECT_EQ(decodeReply(encode(reply).value()).value(), reply);
    }
    // encode() writes both outcomes without complaint; the rule that a reply carries at most one
    // is kept by decodeReply.
    const Reply both{4, std::string("x"), RemoteError{"d", 1, "e"}};
    EXPECT_EQ(decodeReply(encode(both).value()).error(),
              wrongShape("the reply carries both an output and an error"));
}

TEST(Message, AFrameOverTheLimitIsNotMade) {
    // The output alone is exactly 1048576 bytes, so the id and keys around it push the encoded
    // message over the limit. Unlike framed(), which takes bytes of any length, frameOf() refuses
    // it.
    const Reply large{1, std::string(maximumMessageSize, 'x'), std::nullopt};
    const auto frame = frameOf(large);
    ASSERT_FALSE(frame);
    EXPECT_EQ(frame.error().kind, MessageError::Kind::tooLarge);
    // A match at position 0 means that the text starts this way. The exact size between the two
    // checked parts is left open, so the test does not depend on how many bytes the encoding adds.
    EXPECT_EQ(frame.error().description.rfind("it is ", 0), 0u) << frame.error().description;
    EXPECT_NE(frame.error().description.find(" bytes long, over the limit of 1048576 bytes"),
              std::string::npos);
}

TEST(Message, ErrorsCrossAsDomainCodeAndDescription) {
    using commander::CompletionError;
    struct Row {
        RemoteError actual;
        RemoteError expected;
    };
    // The domain and code are what the other end can tell errors apart by, so the numbers must
    // stay as they are. Most cases cross with a general sentence built from those two;
    // replyNotSendable takes its reason along.
    const std::vector<Row> rows{
        {RemoteError::from(CompletionError::noProcessesBuiltFromRawCommand("")),
         {"Commander.CompletionError", 0,
          "The operation couldn't be completed. (Commander.CompletionError error 0.)"}},
        {RemoteError::from(CompletionError::nilString()),
         {"Commander.CompletionError", 1,
          "The operation couldn't be completed. (Commander.CompletionError error 1.)"}},
        // The keychain text stays in the helper.
        {RemoteError::from(
             HelperError::keychainError("The specified item could not be found in the keychain.")),
         {"com_corvane_vestril_helper.HelperError", 0,
          "The operation couldn't be completed. (com_corvane_vestril_helper.HelperError error 0.)"}},
        {RemoteError::from(HelperError::unauthenticated()),
         {"com_corvane_vestril_helper.HelperError", 1,
          "The operation couldn't be completed. (com_corvane_vestril_helper.HelperError error 1.)"}},
        {RemoteError::from(HelperError::unknown()),
         {"com_corvane_vestril_helper.HelperError", 2,
          "The operation couldn't be completed. (com_corvane_vestril_helper.HelperError error 2.)"}},
        {RemoteError::from(HelperError::replyNotSendable("a text contains a null character")),
         {"com_corvane_vestril_helper.HelperError", 3,
          "The reply cannot be sent: a text contains a null character."}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.actual, row.expected);
    }
}

// Inputs the fuzz target once failed on: a request that decodes encodes and decodes to itself.
TEST(Message, FuzzRegressionsRoundTrip) {
    // The macro must name an existing folder, because the iterator throws when it cannot open it.
    // An empty folder passes without checking anything.
    for (const auto& entry : std::filesystem::directory_iterator(HELPER_FUZZ_REGRESSIONS)) {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // Inputs that do not decode are accepted as they are; for them the test shows only that
        // decodeRequest returns.
        if (const auto request = decodeRequest(bytes)) {
            // Compares the decoded requests and not the bytes, since one request can be laid out
            // as a property list in more than one way.
            EXPECT_EQ(decodeRequest(encode(*request).value()), request) << entry.path();
        }
    }
}

// This form keeps the keychain text and the reason of an unsendable reply, quoted, whereas the
// RemoteError made from a keychain error leaves its text out.
TEST(HelperError, WritesItselfForTheLog) {
    EXPECT_EQ(HelperError::keychainError("Unknown error").debugDescription(),
              "keychainError(description: \"Unknown error\")");
    EXPECT_EQ(HelperError::unauthenticated().debugDescription(), "unauthenticated");
    EXPECT_EQ(HelperError::unknown().debugDescription(), "unknown");
    EXPECT_EQ(HelperError::replyNotSendable("x").debugDescription(), "replyNotSendable(reason: \"x\")");
}

} // namespace
} // namespace vestril::helper
