// Arbitrary bytes as the helper's messages: one whole request or reply, and a stream of frames read
// the way the service reads a connection. A request that decodes must encode and decode to itself.
#include "Helper/Frame.h"
#include "Helper/Message.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vestril::helper;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    if (const auto request = decodeRequest(bytes)) {
        const auto again = encode(*request);
        if (!again || decodeRequest(*again) != request) {
            __builtin_trap();
        }
    }
    (void)decodeReply(bytes);

    std::size_t offset = 0;
    const ByteSource source = [&](char* buffer, std::size_t wanted) -> ssize_t {
        const std::size_t count = std::min(wanted, bytes.size() - offset);
        std::memcpy(buffer, bytes.data() + offset, count);
        offset += count;
        return static_cast<ssize_t>(count);
    };
    while (const auto message = readFrame(source)) {
        (void)decodeRequest(*message);
    }
    return 0;
}
