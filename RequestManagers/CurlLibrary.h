#pragma once

#include <curl/curl.h>

#include <string>

namespace vestril::api {

// The libcurl functions the session calls, taken from the library when the first session starts
// rather than linked: a program that sends no request never maps libcurl, nor the TLS, Kerberos,
// LDAP and SSH libraries it brings.
struct CurlLibrary {
    bool loaded = false;
    // Why it is not loaded.
    std::string failure;
    CURLcode (*globalInit)(long flags) = nullptr;
    CURL* (*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL* easy, CURLoption option, ...) = nullptr;
    CURLcode (*easyGetinfo)(CURL* easy, CURLINFO info, ...) = nullptr;
    void (*easyCleanup)(CURL* easy) = nullptr;
    const char* (*easyStrerror)(CURLcode code) = nullptr;
    curl_slist* (*slistAppend)(curl_slist* list, const char* text) = nullptr;
    void (*slistFreeAll)(curl_slist* list) = nullptr;
    CURLM* (*multiInit)() = nullptr;
    CURLMcode (*multiCleanup)(CURLM* multi) = nullptr;
    CURLMcode (*multiWakeup)(CURLM* multi) = nullptr;
    CURLMcode (*multiAddHandle)(CURLM* multi, CURL* easy) = nullptr;
    CURLMcode (*multiRemoveHandle)(CURLM* multi, CURL* easy) = nullptr;
    CURLMcode (*multiPerform)(CURLM* multi, int* running) = nullptr;
    CURLMsg* (*multiInfoRead)(CURLM* multi, int* queued) = nullptr;
    CURLMcode (*multiPoll)(CURLM* multi, curl_waitfd extra[], unsigned int count, int milliseconds,
                           int* ready) = nullptr;
    const char* (*multiStrerror)(CURLMcode code) = nullptr;
};

// Loaded and initialised once, by its name through the system's library search (which ignores
// LD_LIBRARY_PATH in a process started with granted privileges); thread-safe. After
// endCurlLibraryLoading(), a library not loaded yet stays unloaded, with the failure saying why.
const CurlLibrary& curlLibrary();

// Called once the program's work is over, before it returns from main: libcurl's start brings up
// the TLS library, and a start on a worker thread while the process ends would run beside that
// library's clean-up at exit. Waits for a start under way.
void endCurlLibraryLoading();

} // namespace vestril::api
