/*
 * Translates between the managers' types and those of the HTTP client, in both directions. On the
 * way out, makeURLRequest builds the address with its query, checks each header, merges repeated
 * ones and copies the body. On the way back, answerResult reduces data, response and transport
 * error to a single result. The helpers hold the character rules both for the query and for header
 * fields.
 */
#include "RequestManagers/Request.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace vestril::api {

namespace {

// Only unreserved characters stay: "&", "=", "+" and "#" in a filled value must not make or end
// another query item.
const PercentEncodingSet& queryItemAllowed() {
    // Built on the first call and shared afterwards; the language makes this initialisation safe
    // across threads.
    static const PercentEncodingSet allowed = [] {
        PercentEncodingSet set;
        for (const char c :
             std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~")) {
            set.set(static_cast<unsigned char>(c));
        }
        return set;
    }();
    return allowed;
}

bool isTokenCharacter(unsigned char c) {
    return std::isalnum(c) ||
           std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool isValidFieldName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return isTokenCharacter(static_cast<unsigned char>(c));
    });
}

bool isValidFieldValue(std::string_view value) {
    return std::none_of(value.begin(), value.end(), [](char c) {
        // Without the cast, a byte of 0x80 or above could be negative as a char and be refused as
        // a control character. Tab is let through, and an empty value passes.
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\t') || byte == 0x7F;
    });
}

bool sameFieldName(std::string_view lhs, std::string_view rhs) {
    return std::equal(lhs.begin(), lhs.end(), rhs.begin(), rhs.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

// The address without its query and fragment, followed by the parameters as its query.
std::string addressWithParameters(const Url& url, const OrderedDictionary<std::string>& parameters) {
    const std::string& text = url.absoluteString();
    // Without "?" or "#" the search gives npos and the whole text is kept. For example, "/p?x=1#f"
    // with the parameters a=1 and b="2&3" ends up as "/p?a=1&b=2%263".
    std::string address = text.substr(0, text.find_first_of("?#"));
    char separator = '?';
    for (const auto& [name, value] : parameters) {
        address += separator;
        address += Url::percentEncode(name, queryItemAllowed());
        address += '=';
        address += Url::percentEncode(value, queryItemAllowed());
        separator = '&';
    }
    return address;
}

} // namespace

Result<URLRequest, RequestError> makeURLRequest(const Request& request) {
    URLRequest urlRequest;
    urlRequest.url = addressWithParameters(request.url, request.parameters);
    urlRequest.method = std::string(wireText(request.method));
    for (const RequestHeader& header : request.headers) {
        std::string name = header.fieldName();
        std::string value = header.fieldValue();
        // One bad header fails the whole request, and the error carries only the field's name, not
        // its value.
        if (!isValidFieldName(name) || !isValidFieldValue(value)) {
            return failure(RequestError(InvalidHeaderField{std::move(name)}));
        }
        auto& fields = urlRequest.headerFields;
        const auto known = std::find_if(fields.begin(), fields.end(),
                                        [&](const auto& field) { return sameFieldName(field.first, name); });
        if (known == fields.end()) {
            fields.emplace_back(std::move(name), std::move(value));
        } else {
            // The first spelling of the name stays: "Accept" with "a" followed by "accept" with
            // "b" gives "Accept" with "a, b".
            known->second += ", " + value;
        }
    }
    urlRequest.body = request.body;
    return urlRequest;
}

RequestResult answerResult(const std::optional<Data>& data, const std::optional<HTTPResponse>& response,
                           const std::optional<TransportError>& error) {
    if (!response) {
        // Whatever the transport said, the caller learns that no HTTP answer came.
        return failure(RequestError(GenericError{"Response not HTTP Response"}));
    }
    if (response->statusCode < 200 || response->statusCode > 299) {
        return failure(RequestError(NetworkResponse{response->statusCode}));
    }
    // Data is looked at before the error, so a 2xx answer that comes with both yields its bytes.
    if (data) {
        return *data;
    }
    if (error) {
        return failure(RequestError(*error));
    }
    // A 2xx answer with neither data nor error still succeeds, with a text in place of the bytes:
    // 204 gives "Status code 204: Success and no content".
    return NetworkResponse{response->statusCode}.description();
}

} // namespace vestril::api
