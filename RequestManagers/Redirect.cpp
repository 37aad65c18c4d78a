/*
 * Turns a redirect answer into the follow-up request, or into nothing when it is not to be
 * followed. redirectedRequest checks the status and then the target, copies the old request, and
 * trims the copy first for a change of method and then for a change of origin. Field names are
 * matched without regard to case, and no state is kept between calls.
 */
#include "RequestManagers/Redirect.h"

#include "Foundation/Url.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace vestril::api {

namespace {

std::string lowercased(std::string_view text) {
    std::string lower(text);
    // std::tolower is undefined for the negative values a plain char can hold, hence the unsigned
    // char parameter.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool sameName(std::string_view lhs, std::string_view rhs) {
    return lowercased(lhs) == lowercased(rhs);
}

struct Origin {
    std::string scheme;
    std::string host;
    std::string port;
    friend bool operator==(const Origin&, const Origin&) = default;
};

std::optional<Origin> originOf(const std::string& address) {
    const auto url = Url::parse(address);
    if (!url || !url->scheme() || !url->host()) {
        return std::nullopt;
    }
    const std::string scheme = lowercased(*url->scheme());
    if (scheme != "http" && scheme != "https") {
        return std::nullopt;
    }
    // Filling in the default port lets equal origins compare equal: an https address without a
    // port matches the same host written with ":443".
    std::string port = url->port().value_or("");
    if (port.empty()) {
        port = scheme == "https" ? "443" : "80";
    }
    return Origin{scheme, lowercased(*url->host()), port};
}

// Which field names an administrator gives a credential under cannot be known ("X-Api-Key",
// "aw-tenant-code", ...): another origin gets only the fields that describe the exchange.
bool goesToAnotherOrigin(const std::string& name) {
    constexpr std::array<std::string_view, 3> kept{"Accept", "Content-Type", "User-Agent"};
    return std::any_of(kept.begin(), kept.end(),
                       [&](std::string_view field) { return sameName(field, name); });
}

} // namespace

std::optional<URLRequest> redirectedRequest(const URLRequest& request, long statusCode,
                                            const std::string& location) {
    constexpr std::array<long, 5> redirects{301, 302, 303, 307, 308};
    if (std::find(redirects.begin(), redirects.end(), statusCode) == redirects.end()) {
        return std::nullopt;
    }
    const auto target = originOf(location);
    if (!target) {
        return std::nullopt;
    }
    URLRequest next = request;
    next.url = location;
    // A 303 turns a PUT into a GET but leaves a HEAD alone, a 302 changes a POST but not a PUT,
    // and 307 and 308 repeat method and body.
    const bool becomesGet = (statusCode == 303 && request.method != "HEAD") ||
                            ((statusCode == 301 || statusCode == 302) && request.method == "POST");
    if (becomesGet) {
        next.method = "GET";
        next.body.reset();
        std::erase_if(next.headerFields, [](const auto& field) {
            return sameName(field.first, "Content-Type") || sameName(field.first, "Content-Length");
        });
    }
    // An old address without a usable origin compares unequal to the target, so its fields are
    // trimmed too. A step from https to http on one host also counts as a change.
    if (originOf(request.url) != target) {
        std::erase_if(next.headerFields, [](const auto& field) { return !goesToAnotherOrigin(field.first); });
    }
    return next;
}

} // namespace vestril::api
