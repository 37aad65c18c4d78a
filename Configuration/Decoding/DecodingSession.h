#pragma once

#include "Configuration/Decoding/DecodingContext.h"

#include <memory>

namespace vestril::config {

// One decoding of the configuration: a fresh context, current on this thread while the session
// lives. finish() ends its time as the current one and hands the context over (to the loaded
// configuration); a session that ends without it (a decoding that failed) drops its context.
// Sessions nest: the context that was current before comes back when the session ends.
//
//   DecodingSession session;
//   Configuration configuration = Configuration::decode(decoder);
//   auto loaded = std::make_shared<const LoadedConfiguration>(std::move(configuration), session.finish());
class DecodingSession {
public:
    DecodingSession();
    ~DecodingSession();
    DecodingSession(const DecodingSession&) = delete;
    DecodingSession& operator=(const DecodingSession&) = delete;

    // The session's own context.
    DecodingContext& context() { return *m_context; }

    // Ends the session's time as the current one and gives its context. Once only
    // (std::logic_error after).
    std::shared_ptr<DecodingContext> finish();

private:
    void restorePrevious();

    std::shared_ptr<DecodingContext> m_context;
    std::shared_ptr<DecodingContext> m_previous;
    bool m_isCurrent = true;
};

} // namespace vestril::config
