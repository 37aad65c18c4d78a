/*
 * Turns configuration text into an address, trying the percent-encoded text first and falling back
 * to a file address.
 */
#include "Configuration/Coding/ConfigurationUrl.h"

namespace vestril::config {

const PercentEncodingSet& urlTextCharacterSet() {
    static const PercentEncodingSet set = [] {
        PercentEncodingSet allowed;
        allowed.set();
        for (const char c : {' ', '$', '{', '}'}) {
            allowed.reset(static_cast<unsigned char>(c));
        }
        return allowed;
    }();
    return set;
}

Url urlFromConfigurationText(std::string_view text) {
    const std::string encoded = Url::percentEncode(text, urlTextCharacterSet());
    if (auto url = Url::parse(encoded); url && url->hasScheme()) {
        return *url;
    }
    // The raw text is passed here, not `encoded`, so a blank in a file name does not arrive as
    // "%20".
    return Url::fileUrl(text);
}

} // namespace vestril::config
