// Frames, messages and their property lists: what both ends of the helper's socket read and write.
#include "Helper/Frame.h"
#include "Helper/HelperError.h"
#include "Helper/HelperIdentity.h"
#include "Helper/Message.h"
#include "Helper/WireValue.h"
#include "ShellCommands/CompletionError.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace vestril::helper {
namespace {

// Reads from a buffer like a socket that ends after it; counts what was asked for.
struct BufferSource {
    std::string bytes;
    std::size_t offset = 0;
    ByteSource source() {
        return [this](char* buffer, std::size_t size) -> ssize_t {
            const std::size_t count = std::min(size, bytes.size() - offset);
            std::memcpy(buffer, bytes.data() + offset, count);
            offset += count;
            return static_cast<ssize_t>(count);
        };
    }
};

std::string header(std::uint32_t length) {
    return framed(std::string(length, 'x')).substr(0, 4);
}

std::string binary(const WireValue& value) {
    return toBinaryPropertyList(value).value();
}

WireValue dictionary(WireValue::Dictionary entries) {
    return WireValue{std::move(entries)};
}

WireValue texts(std::vector<std::string> values) {
    WireValue::Array array;
    for (auto& value : values) {
        array.push_back(WireValue{std::move(value)});
    }
    return WireValue{std::move(array)};
}

TEST(Frame, ReadsMessagesOneAfterAnotherUpToTheLimit) {
    const std::string largest(maximumMessageSize, 'a');
    BufferSource buffer{framed("first") + framed("") + framed(largest)};
    const ByteSource source = buffer.source();
    EXPECT_EQ(readFrame(source).value(), "first");
    EXPECT_EQ(readFrame(source).value(), "");
    EXPECT_EQ(readFrame(source).value(), largest);
    EXPECT_EQ(readFrame(source).error().kind, FrameFault::Kind::closed);
}

TEST(Frame, FaultsOfTheStream) {
    struct Row {
        std::string name;
        std::string bytes;
        FrameFault::Kind kind;
        std::string description;
    };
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
        ASSERT_FALSE(result) << row.name;
        EXPECT_EQ(result.error().kind, row.kind) << row.name;
        EXPECT_EQ(result.error().description(), row.description) << row.name;
    }
}

TEST(Frame, AnOversizedMessageIsNotRead) {
    BufferSource buffer{header(maximumMessageSize + 1) + std::string(100, 'x')};
    EXPECT_FALSE(readFrame(buffer.source()));
    EXPECT_EQ(buffer.offset, 4u);
}

TEST(Frame, DescribesReadFailuresAndMalformedMessages) {
    EXPECT_EQ((FrameFault{FrameFault::Kind::readFailed, 0, ECONNRESET, {}}.description()),
              "The connection could not be read: Connection reset by peer");
    EXPECT_EQ(FrameFault::malformedMessage("it is not a binary property list").description(),
              "The message is not a valid request: it is not a binary property list");
}

TEST(WireValue, RoundTripsEveryKind) {
    const WireValue value = dictionary({
        {"flag", WireValue{true}},
        {"number", WireValue{std::uint64_t{1} << 40}},
        {"text", WireValue{std::string("Grüße, 世界")}},
        {"data", WireValue{WireValue::Data{std::string("\x00\xff\x01", 3)}}},
        {"list", texts({"a", "", "c"})},
        {"nested", dictionary({{"empty", dictionary({})}})},
    });
    EXPECT_EQ(fromBinaryPropertyList(binary(value)).value(), value);
}

TEST(WireValue, RefusesWhatItCannotCarry) {
    EXPECT_EQ(toBinaryPropertyList(WireValue{std::string("a\0b", 3)}).error(),
              "a text contains a null character");
    EXPECT_EQ(toBinaryPropertyList(dictionary({{std::string("k\0", 2), WireValue{true}}})).error(),
              "a key contains a null character");
    EXPECT_EQ(toBinaryPropertyList(WireValue{std::string("caf\xe9")}).error(), "a text is not UTF-8");
    // An ASCII string object holding a byte above 127: read back, it would not be the text that was sent.
    std::string latin = binary(WireValue{std::string("cafe")});
    latin[latin.find("cafe") + 3] = '\xe9';
    EXPECT_EQ(fromBinaryPropertyList(latin).error(), "a text is not UTF-8");
    const std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><true/></plist>";
    EXPECT_EQ(fromBinaryPropertyList(xml).error(), "it is not a binary property list");
    EXPECT_FALSE(fromBinaryPropertyList("bplist00"));
}

TEST(Message, RequestsRoundTrip) {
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

TEST(Message, RequestsOfTheWrongShape) {
    const WireValue noArguments = dictionary({});
    const auto request = [](WireValue::Dictionary entries) { return binary(dictionary(std::move(entries))); };
    struct Row {
        std::string bytes;
        std::string reason;
    };
    const std::vector<Row> rows{
        {"not a property list", "it is not a binary property list"},
        {binary(texts({"a"})), "the request is not a dictionary"},
        {request({{"operation", WireValue{std::string("stop")}},
                  {"arguments", noArguments},
                  {"wantsReply", WireValue{false}}}),
         "the key \"id\" is missing from the request"},
        {request({{"id", WireValue{std::string("1")}}}), "the key \"id\" of the request is not an integer"},
        {request({{"id", WireValue{std::uint64_t{1}}},
                  {"operation", WireValue{std::string("format")}},
                  {"arguments", noArguments},
                  {"wantsReply", WireValue{false}}}),
         "the operation \"format\" is unknown"},
        {request({{"id", WireValue{std::uint64_t{1}}},
                  {"operation", WireValue{std::string("executeCommand")}},
                  {"arguments", dictionary({{"executablePath", WireValue{std::string("ls")}},
                                            {"arguments", WireValue{WireValue::Array{WireValue{true}}}}})},
                  {"wantsReply", WireValue{true}}}),
         "the key \"arguments\" of the arguments holds a value that is not a text"},
        {request({{"id", WireValue{std::uint64_t{1}}},
                  {"operation", WireValue{std::string("retrieveItem")}},
                  {"arguments",
                   dictionary({{"title", WireValue{std::string("t")}}, {"service", WireValue{true}}})},
                  {"wantsReply", WireValue{true}}}),
         "the key \"service\" of the arguments is not expected"},
        {request({{"id", WireValue{std::uint64_t{1}}},
                  {"operation", WireValue{std::string("executeRawCommand")}},
                  {"arguments", dictionary({{"processes", WireValue{WireValue::Array{dictionary({})}}},
                                            {"displayText", WireValue{std::string("x")}}})},
                  {"wantsReply", WireValue{true}}}),
         "the key \"executablePath\" is missing from a process"},
        {request({{"id", WireValue{std::uint64_t{1}}},
                  {"operation", WireValue{std::string("stop")}},
                  {"arguments", noArguments},
                  {"wantsReply", WireValue{true}}}),
         "the operation \"stop\" is never answered"},
        {request({{"id", WireValue{std::uint64_t{1}}},
                  {"operation", WireValue{std::string("stop")}},
                  {"arguments", noArguments},
                  {"wantsReply", WireValue{false}},
                  {"extra", WireValue{true}}}),
         "the key \"extra\" of the request is not expected"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(decodeRequest(row.bytes).error(), row.reason);
    }
}

TEST(Message, RepliesRoundTripAndCarryOneOutcome) {
    const std::vector<Reply> replies{
        {1, std::string("output\n"), std::nullopt},
        {2, std::nullopt, RemoteError{"Commander.CompletionError", 0, "text"}},
        {3, std::nullopt, std::nullopt},
    };
    for (const Reply& reply : replies) {
        EXPECT_EQ(decodeReply(encode(reply).value()).value(), reply);
    }
    const Reply both{4, std::string("x"), RemoteError{"d", 1, "e"}};
    EXPECT_EQ(decodeReply(encode(both).value()).error(), "the reply carries both an output and an error");
}

TEST(Message, AFrameOverTheLimitIsNotMade) {
    const Reply large{1, std::string(maximumMessageSize, 'x'), std::nullopt};
    const auto frame = frameOf(large);
    ASSERT_FALSE(frame);
    EXPECT_EQ(frame.error().rfind("it is ", 0), 0u) << frame.error();
    EXPECT_NE(frame.error().find(" bytes long, over the limit of 1048576 bytes"), std::string::npos);
}

TEST(Message, ErrorsCrossAsDomainCodeAndDescription) {
    using commander::CompletionError;
    struct Row {
        RemoteError actual;
        RemoteError expected;
    };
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
    for (const auto& entry : std::filesystem::directory_iterator(HELPER_FUZZ_REGRESSIONS)) {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (const auto request = decodeRequest(bytes)) {
            EXPECT_EQ(decodeRequest(encode(*request).value()), request) << entry.path();
        }
    }
}

TEST(HelperError, WritesItselfForTheLog) {
    EXPECT_EQ(HelperError::keychainError("Unknown error").debugDescription(),
              "keychainError(description: \"Unknown error\")");
    EXPECT_EQ(HelperError::unauthenticated().debugDescription(), "unauthenticated");
    EXPECT_EQ(HelperError::unknown().debugDescription(), "unknown");
    EXPECT_EQ(HelperError::replyNotSendable("x").debugDescription(), "replyNotSendable(reason: \"x\")");
}

} // namespace
} // namespace vestril::helper
