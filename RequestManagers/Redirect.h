#pragma once

#include "RequestManagers/URLSession.h"

#include <optional>
#include <string>

namespace vestril::api {

// The request a redirect leads to, or none when the answer is not one to follow: not a 301, 302,
// 303, 307 or 308, or a target that is not an absolute http or https address. A 303, and a 301 or
// 302 after a POST, continue as a GET without body, as browsers do. When the target lies on
// another origin (scheme, host or port), only "Accept", "Content-Type" and "User-Agent" go with it:
// every other field may carry a credential.
std::optional<URLRequest> redirectedRequest(const URLRequest& request, long statusCode,
                                            const std::string& location);

} // namespace vestril::api
