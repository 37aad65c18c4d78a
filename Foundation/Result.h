#pragma once

#include <tl/expected.hpp>

namespace vestril {

// The one result type of the project: a value, or the error that stopped it.
template <class T, class E> using Result = tl::expected<T, E>;

template <class E> auto failure(E&& error) {
    return tl::make_unexpected(std::forward<E>(error));
}

} // namespace vestril
