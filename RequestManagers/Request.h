#pragma once

#include "Foundation/OrderedDictionary.h"
#include "Foundation/Result.h"
#include "Foundation/Url.h"
#include "RequestManagers/HTTPMethod.h"
#include "RequestManagers/RequestError.h"
#include "RequestManagers/RequestHeader.h"
#include "RequestManagers/URLSession.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vestril::api {

// One request as the managers build it. The order of the headers holds all the way to the wire,
// and a name may appear more than once.
struct Request {
    explicit Request(Url address) : url(std::move(address)) {}

    Url url;
    HTTPMethod method = HTTPMethod::get;
    std::vector<RequestHeader> headers;
    // The query, one item per entry, in this order.
    OrderedDictionary<std::string> parameters;
    std::optional<Data> body;
};

// What a send gives its caller: the answer's bytes or why there are none.
using RequestResult = Result<Data, RequestError>;
using RequestCompletion = std::function<void(RequestResult)>;

// The request as the HTTP client takes it: the query replaced by the parameters (no query at all
// when there are none), header fields that repeat joined with ", " at the place of the first, and
// a time-out of 60 seconds. Fails for a header that a line break or another control character
// would split or cut on the wire.
Result<URLRequest, RequestError> makeURLRequest(const Request& request);

// The caller's result of a finished data task.
RequestResult answerResult(const std::optional<Data>& data, const std::optional<HTTPResponse>& response,
                           const std::optional<TransportError>& error);

} // namespace vestril::api
