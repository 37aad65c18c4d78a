#pragma once

#include "Configuration/Decoding/DecodingContext.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace vestril::config {

// One decoding of the configuration: a fresh context, current on this thread while the session
// lives. publish() makes it the published context; a session that ends without it (a decoding
// that failed) drops its context and leaves the published one untouched. Sessions nest: the
// context that was current before comes back when the session ends or publishes.
//
//   Configuration configuration = DecodingSession::decodeAndPublish([&] { return decodeRoot(decoder); });
class DecodingSession {
public:
    DecodingSession();
    ~DecodingSession();
    DecodingSession(const DecodingSession&) = delete;
    DecodingSession& operator=(const DecodingSession&) = delete;

    // The session's own context, while it is the current one.
    DecodingContext& context() { return *m_context; }

    // Publishes the context and ends its time as the current one. Once only.
    void publish();

    // Runs a whole decoding in a fresh session and publishes it when the decoding returns; a
    // decoding that throws publishes nothing.
    template <class Decode> static auto decodeAndPublish(Decode&& decode) -> decltype(decode()) {
        DecodingSession session;
        if constexpr (std::is_void_v<decltype(decode())>) {
            std::forward<Decode>(decode)();
            session.publish();
        } else {
            auto result = std::forward<Decode>(decode)();
            session.publish();
            return result;
        }
    }

private:
    void restorePrevious();

    std::shared_ptr<DecodingContext> m_context;
    std::shared_ptr<DecodingContext> m_previous;
    bool m_isCurrent = true;
};

} // namespace vestril::config
