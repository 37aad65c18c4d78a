#pragma once

#include "Platform/Dispatch/DispatchQueue.h"

#include <optional>
#include <type_traits>
#include <utility>

namespace vestril::platform::detail {

// Hands the work to `post`, which runs it on some other thread, and waits until it has run;
// rethrows what it threw.
void postAndWait(const std::function<void(DispatchQueue::Work)>& post, const std::function<void()>& work);

// Runs the work through `runAndWait` (which runs a job elsewhere and returns once it has run) and
// gives its result by value.
template <class Job, class RunAndWait>
auto resultOf(Job& work, RunAndWait&& runAndWait) -> std::decay_t<std::invoke_result_t<Job&>> {
    using Value = std::decay_t<std::invoke_result_t<Job&>>;
    if constexpr (std::is_void_v<Value>) {
        runAndWait([&work] { work(); });
    } else {
        std::optional<Value> value;
        runAndWait([&work, &value] { value.emplace(work()); });
        return std::move(*value);
    }
}

} // namespace vestril::platform::detail
