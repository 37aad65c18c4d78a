// Arbitrary bytes as the device-management server's answer to a token request. Decoding gives a
// token or a request error that says why; a token that decodes, written back as the server writes
// it, decodes to the same token.
#include "RequestManagers/JamfProRequestManager.h"
#include "fuzz/FuzzSupport.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using vestril::api::JamfProRequestManager;
    using vestril::fuzz::check;
    const std::string_view answer(reinterpret_cast<const char*>(data), size);

    const auto token = JamfProRequestManager::TokenResult::decode(answer);
    if (!token)
        return 0;
    const nlohmann::json written{{"token", token->token}, {"expires", token->expires}};
    const std::string again = written.dump();
    const auto reread = JamfProRequestManager::TokenResult::decode(again);
    check(reread && *reread == *token);
    return 0;
}
