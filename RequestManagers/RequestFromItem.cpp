/*
 * Builds a Request from a configured item by filling its placeholders with the current variables.
 * RequestManager::request first settles the address, which brings in the manager's defaults and
 * runs the pre-processing plugins, and then lays the item's own headers, method, parameters and
 * body over the result. A text that cannot be filled is reported through RequestVariables and used
 * as written, while an unusable address or XML body fails the request.
 */
#include "RequestManagers/RequestFromItem.h"

#include "Configuration/Items/APIRequestItem.h"
#include "Configuration/Variables/ExpressionError.h"
#include "Configuration/Variables/Placeholders.h"
#include "RequestManagers/BodyEncoding.h"
#include "RequestManagers/RequestManager.h"

#include <stdexcept>
#include <utility>

namespace vestril::api {

namespace {

using config::APIRequestItem;
using config::BodyItem;

// The filled value, or the error's description.
template <class Fill> auto attemptFilling(Fill&& fill) -> Result<decltype(fill()), std::string> {
    // Only these two exception types become a failure; others pass through to the caller.
    try {
        return fill();
    } catch (const config::ExpressionError& error) {
        return failure(error.message());
    } catch (const std::length_error& error) {
        return failure(std::string(error.what()));
    }
}

template <class T> T filledOrAsWritten(const T& value, const RequestVariables& variables) {
    // The value is filled as a unit: one failing placeholder in a body leaves the entire body as
    // written.
    auto filled = attemptFilling([&] { return config::populated(value, variables.variables()); });
    if (!filled) {
        variables.fillingFailed(filled.error());
        return value;
    }
    return std::move(*filled);
}

// What a filled value may hold unencoded inside one path segment: no "/".
const PercentEncodingSet& segmentAllowed() {
    static const PercentEncodingSet allowed = [] {
        PercentEncodingSet set = Url::pathAllowed();
        set.reset(static_cast<unsigned char>('/'));
        return set;
    }();
    return allowed;
}

// An endpoint under a base address, percent-encoded: its own text as a path, each filled value
// as a single segment, so a typed value cannot climb out of the path the administrator wrote.
struct EncodedEndpoint {
    std::string filled;
    std::string encoded;
    bool refused = false;
};

Result<EncodedEndpoint, std::string> encodeEndpoint(const std::string& endpoint,
                                                    const config::VariableValues& values) {
    return attemptFilling([&] {
        // Filled whole first, so a failure names the whole endpoint.
        EncodedEndpoint result{config::fillPlaceholders(endpoint, values), {}, false};
        std::size_t position = 0;
        for (const config::PlaceholderRange& range : config::findPlaceholders(endpoint)) {
            const std::string literal = endpoint.substr(position, range.begin - position);
            // Each placeholder is filled separately so that its value can be encoded more strictly
            // than the text around it. With the literal "/users/" and the value "a/b", the encoded
            // path is "/users/a%2Fb", still a single segment below "/users/".
            const std::string value =
                config::fillPlaceholders(endpoint.substr(range.begin, range.end - range.begin), values);
            // Encoding the slash does not cover these two values, because URL resolution treats
            // them as steps within the path. Once set, the flag stays set for the remaining
            // placeholders.
            result.refused = result.refused || value == "." || value == "..";
            result.encoded +=
                Url::percentEncode(literal, Url::pathAllowed()) + Url::percentEncode(value, segmentAllowed());
            position = range.end;
        }
        // The text after the last placeholder, or the whole endpoint when it has none.
        result.encoded += Url::percentEncode(endpoint.substr(position), Url::pathAllowed());
        return result;
    });
}

HTTPMethod methodOf(config::APIRequestMethod method) {
    switch (method) {
    case config::APIRequestMethod::POST:
        return HTTPMethod::post;
    case config::APIRequestMethod::PUT:
        return HTTPMethod::put;
    case config::APIRequestMethod::DELETE:
        return HTTPMethod::delete_;
    // GET leaves the switch for the final return, and the missing default lets a compiler warn
    // when a method is added.
    case config::APIRequestMethod::GET:
        break;
    }
    return HTTPMethod::get;
}

} // namespace

std::string requestDescription(const APIRequestItem& item, const config::PluginList& fillers) {
    const std::optional<std::string>& parent = item.parentModelName();
    const std::optional<std::string> endpoint = item.endpoint->wrappedValue(fillers);
    return "request " + (parent ? *parent + " " : std::string(" ")) + "with endpoint " +
           endpoint.value_or("");
}

Result<Request, RequestError> RequestManager::request(const APIRequestItem& item,
                                                      const RequestVariables& variables) const {
    const std::optional<std::string>& endpoint = item.endpoint->rawValue();
    if (!endpoint) {
        return failure(RequestError(InvalidURL{"empty URL"}));
    }

    // Only a starting value: each branch below either replaces it or returns.
    Result<Request, RequestError> built = failure(RequestError(InvalidURL{*endpoint}));
    if (m_baseURL) {
        Result<EncodedEndpoint, std::string> encoded = encodeEndpoint(*endpoint, variables.variables());
        if (!encoded) {
            variables.fillingFailed(encoded.error());
            // Here the endpoint is encoded as one plain path, with its placeholders still in it as
            // literal text.
            built = requestForEncodedPath(Url::percentEncode(*endpoint, Url::pathAllowed()));
        } else if (encoded->refused) {
            // The error names the filled endpoint, so the log shows the value that led to the
            // refusal.
            return failure(RequestError(InvalidURL{encoded->filled}));
        } else {
            built = requestForEncodedPath(encoded->encoded);
        }
    } else {
        // Without a base address the endpoint must be a complete address itself. It is filled as
        // plain text, without encoding by segment, and then parsed by the other overload.
        built = request(filledOrAsWritten(*endpoint, variables));
    }
    if (!built) {
        return built;
    }
    Request request = std::move(*built);

    if (const auto& headers = item.headers->rawValue()) {
        for (const auto& [name, value] : *headers) {
            // Appended after the manager's default headers, so a name found in both is joined by
            // makeURLRequest, with the default value first.
            request.headers.push_back(RequestHeader::generic(name, filledOrAsWritten(value, variables)));
        }
    }
    request.method = methodOf(item.method->rawValue());
    // Default parameters, and those a plugin added, are dropped even when the item has none of its
    // own. The method is likewise replaced, but a default body stays unless the item configures
    // one.
    request.parameters = {};
    if (const auto& parameters = item.parameters->rawValue()) {
        for (const auto& [name, value] : *parameters) {
            request.parameters.insertOrAssign(name, filledOrAsWritten(value, variables));
        }
    }

    if (const auto& written = item.body->rawValue()) {
        const BodyItem body = filledOrAsWritten(*written, variables);
        // An unset encoding format counts as JSON.
        if (encodingFormat() == Format::xml) {
            const auto* dictionary = std::get_if<BodyItem::Dictionary>(&body.value());
            // An XML document has exactly one root element, so the single key supplies its name: a
            // body with the keys "a" and "b" is refused, as is a list or a plain text.
            if (!dictionary || dictionary->size() != 1) {
                return failure(RequestError(WrongKeyInConfiguration{"Invalid XML body for request at '" +
                                                                    item.body->decodingPath() + "'."}));
            }
            const auto& [root, content] = dictionary->entries().front();
            request.body = xmlBody(root, content);
        } else {
            request.body = jsonBody(body);
        }
    }
    return request;
}

} // namespace vestril::api
