#include "RequestManagers/CurlLibrary.h"

#include <dlfcn.h>

namespace vestril::api {

namespace {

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
        library.globalInit(CURL_GLOBAL_DEFAULT);
        library.loaded = true;
    }
    return library;
}

} // namespace

const CurlLibrary& curlLibrary() {
    static const CurlLibrary library = load();
    return library;
}

} // namespace vestril::api
