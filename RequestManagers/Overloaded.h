#pragma once

namespace vestril::api {

// One visitor made of several lambdas, one per case of a variant.
template <class... Cases> struct Overloaded : Cases... { using Cases::operator()...; };
template <class... Cases> Overloaded(Cases...) -> Overloaded<Cases...>;

} // namespace vestril::api
