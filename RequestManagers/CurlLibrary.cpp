/*
 * Loads libcurl at run time on the first request and keeps the resulting table of functions for
 * later callers. curlLibrary() reads a published pointer without locking and takes the mutex only
 * while there is none. A failed load is published as well, with its reason, so it is not tried
 * again. endCurlLibraryLoading() keeps a first load from starting once the program is ending.
 */
#include "RequestManagers/CurlLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace vestril::api {

namespace {

// Takes the pointer type from the field it fills. The failure text is set only while empty, so it
// names the first symbol found missing.
template <class Function>
bool bind(void* handle, const char* name, Function& function, std::string& failure) {
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    if (!function && failure.empty()) {
        failure = std::string("libcurl has no ") + name;
    }
    return function != nullptr;
}

CurlLibrary load() {
    CurlLibrary library;
    // Kept for the process's life.
    void* handle = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = ::dlerror();
        library.failure = std::string("libcurl cannot be loaded: ") + (reason ? reason : "unknown error");
        return library;
    }
    std::string& failure = library.failure;
    // A single & evaluates every operand, so each field is filled with its symbol or null; &&
    // would stop at the first missing one.
    const bool bound = bind(handle, "curl_global_init", library.globalInit, failure) &
                       bind(handle, "curl_easy_init", library.easyInit, failure) &
                       bind(handle, "curl_easy_setopt", library.easySetopt, failure) &
                       bind(handle, "curl_easy_getinfo", library.easyGetinfo, failure) &
                       bind(handle, "curl_easy_cleanup", library.easyCleanup, failure) &
                       bind(handle, "curl_easy_strerror", library.easyStrerror, failure) &
                       bind(handle, "curl_slist_append", library.slistAppend, failure) &
                       bind(handle, "curl_slist_free_all", library.slistFreeAll, failure) &
                       bind(handle, "curl_multi_init", library.multiInit, failure) &
                       bind(handle, "curl_multi_cleanup", library.multiCleanup, failure) &
                       bind(handle, "curl_multi_wakeup", library.multiWakeup, failure) &
                       bind(handle, "curl_multi_add_handle", library.multiAddHandle, failure) &
                       bind(handle, "curl_multi_remove_handle", library.multiRemoveHandle, failure) &
                       bind(handle, "curl_multi_perform", library.multiPerform, failure) &
                       bind(handle, "curl_multi_info_read", library.multiInfoRead, failure) &
                       bind(handle, "curl_multi_poll", library.multiPoll, failure) &
                       bind(handle, "curl_multi_strerror", library.multiStrerror, failure);
    if (bound) {
        // Must come before other libcurl calls. It runs once, as load() is called only under the
        // loader's mutex and its result is kept.
        library.globalInit(CURL_GLOBAL_DEFAULT);
        library.loaded = true;
    }
    return library;
}

// Never destroyed: workers may still ask for the library while static objects are destroyed.
struct Loader {
    std::mutex mutex;
    // Null until a load has been tried. The table behind it is not freed, so callers can keep the
    // reference.
    std::atomic<const CurlLibrary*> library{nullptr};
    bool ending = false;
};

Loader& loader() {
    static auto* const instance = new Loader();
    return *instance;
}

// A separate table that is not published, made when first needed and then reused.
const CurlLibrary& notLoadedAtTheEnd() {
    static const auto* const library = [] {
        auto* unloaded = new CurlLibrary();
        unloaded->failure = "libcurl is not loaded: the program is ending";
        return unloaded;
    }();
    return *library;
}

} // namespace

const CurlLibrary& curlLibrary() {
    Loader& state = loader();
    // Acquire pairs with the release store below, so a thread that sees the pointer also sees the
    // filled table.
    if (const CurlLibrary* library = state.library.load(std::memory_order_acquire)) {
        return *library;
    }
    const std::lock_guard lock(state.mutex);
    // Another thread may have finished loading while this one waited for the mutex, which already
    // gives the ordering needed here.
    if (const CurlLibrary* library = state.library.load(std::memory_order_relaxed)) {
        return *library;
    }
    // Checked after the pointer, so a library loaded earlier stays available while the program
    // ends.
    if (state.ending) {
        return notLoadedAtTheEnd();
    }
    const auto* library = new CurlLibrary(load());
    state.library.store(library, std::memory_order_release);
    return *library;
}

void endCurlLibraryLoading() {
    Loader& state = loader();
    // A load in progress holds this mutex, so the call waits for it; after the return no new load
    // can start.
    const std::lock_guard lock(state.mutex);
    state.ending = true;
}

} // namespace vestril::api
