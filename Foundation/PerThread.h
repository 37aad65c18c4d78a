#pragma once

#include <memory>

namespace vestril {

// One T per thread, value-initialised on the heap when the thread first asks for it and released
// when the thread ends. A large thread_local would instead be zeroed in every thread the process
// starts (the GUI's, the bus's, the logger's), used or not, by the thread that starts it.
// Give each use a type of its own: two uses of one type share their object.
template <typename T> T& perThread() {
    thread_local T* object = nullptr; // constant-initialised: no guard on the way in
    if (object) [[likely]] {
        return *object;
    }
    thread_local std::unique_ptr<T> owner = std::make_unique<T>();
    object = owner.get();
    return *object;
}

} // namespace vestril
