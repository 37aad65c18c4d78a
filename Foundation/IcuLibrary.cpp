/*
 * Looks up ICU's functions at run time and builds text conversion and case mapping on them. The
 * first call of common() or regex() opens the library, fills a table of function pointers and
 * keeps either that table or the failure message for later calls. Case mapping goes from UTF-8 to
 * UTF-16, through ICU and back, while ASCII text takes a path that loads nothing. A failed load is
 * thrown as IcuUnavailable, whereas a conversion that ICU reports as failed gives an empty string.
 */
#include "Foundation/IcuLibrary.h"

#include <dlfcn.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <mutex>

// ICU exports each function under its name and major version ("u_charType_72"); its headers
// rename every function to that name, so a function's expanded name is the one to look up, and
// the library is the one of the headers' version.
#define VESTRIL_ICU_TEXT(text) #text
// The extra level matters: # turns its argument into text unexpanded, so ICU's renaming has to be
// applied here, before VESTRIL_ICU_TEXT sees the name.
#define VESTRIL_ICU_SYMBOL(function) VESTRIL_ICU_TEXT(function)
#define VESTRIL_ICU_RESOLVE(library, fileName, target, function)                                             \
    resolve(library, fileName, VESTRIL_ICU_SYMBOL(function), target)

namespace vestril::icu_library {

namespace {

// U_ICU_VERSION_SHORT is a string literal and joins the file name at compile time, so headers of
// version 72 ask for "libicuuc.so.72".
constexpr const char* commonLibrary = "libicuuc.so." U_ICU_VERSION_SHORT;
constexpr const char* i18nLibrary = "libicui18n.so." U_ICU_VERSION_SHORT;

// The pointer type is deduced from the field being filled, and the cast accepts any type. Nothing
// checks that a field and the function named beside it belong together, so a mismatched pair in
// the lists below would compile and fail only when called.
template <typename Function>
void resolve(void* library, const char* fileName, const char* symbol, Function& target) {
    void* address = dlsym(library, symbol);
    if (!address) {
        throw IcuUnavailable(std::string("ICU's library ") + fileName + " has no function " + symbol);
    }
    target = reinterpret_cast<Function>(address);
}

// The library handle is not kept or closed: the pointers in the table stay callable only while the
// library remains loaded. One missing function throws and so rejects the whole table.
CommonFunctions loadCommon() {
    void* library = openLibrary(commonLibrary);
    CommonFunctions functions{};
    VESTRIL_ICU_RESOLVE(library, commonLibrary, functions.charType, u_charType);
    VESTRIL_ICU_RESOLVE(library, commonLibrary, functions.isUWhiteSpace, u_isUWhiteSpace);
    VESTRIL_ICU_RESOLVE(library, commonLibrary, functions.getCombiningClass, u_getCombiningClass);
    VESTRIL_ICU_RESOLVE(library, commonLibrary, functions.strFromUTF8WithSub, u_strFromUTF8WithSub);
    VESTRIL_ICU_RESOLVE(library, commonLibrary, functions.strToUTF8WithSub, u_strToUTF8WithSub);
    VESTRIL_ICU_RESOLVE(library, commonLibrary, functions.strToUpper, u_strToUpper);
    VESTRIL_ICU_RESOLVE(library, commonLibrary, functions.strToLower, u_strToLower);
    VESTRIL_ICU_RESOLVE(library, commonLibrary, functions.getNFCInstance, unorm2_getNFCInstance);
    VESTRIL_ICU_RESOLVE(library, commonLibrary, functions.getNFDInstance, unorm2_getNFDInstance);
    VESTRIL_ICU_RESOLVE(library, commonLibrary, functions.quickCheck, unorm2_quickCheck);
    VESTRIL_ICU_RESOLVE(library, commonLibrary, functions.getDecomposition, unorm2_getDecomposition);
    VESTRIL_ICU_RESOLVE(library, commonLibrary, functions.normalize, unorm2_normalize);
    VESTRIL_ICU_RESOLVE(library, commonLibrary, functions.textOpenUTF8, utext_openUTF8);
    VESTRIL_ICU_RESOLVE(library, commonLibrary, functions.textClose, utext_close);
    return functions;
}

RegexFunctions loadRegex() {
    void* library = openLibrary(i18nLibrary);
    RegexFunctions functions{};
    VESTRIL_ICU_RESOLVE(library, i18nLibrary, functions.open, uregex_open);
    VESTRIL_ICU_RESOLVE(library, i18nLibrary, functions.clone, uregex_clone);
    VESTRIL_ICU_RESOLVE(library, i18nLibrary, functions.close, uregex_close);
    VESTRIL_ICU_RESOLVE(library, i18nLibrary, functions.setUText, uregex_setUText);
    VESTRIL_ICU_RESOLVE(library, i18nLibrary, functions.setTimeLimit, uregex_setTimeLimit);
    VESTRIL_ICU_RESOLVE(library, i18nLibrary, functions.setMatchCallback, uregex_setMatchCallback);
    VESTRIL_ICU_RESOLVE(library, i18nLibrary, functions.find64, uregex_find64);
    VESTRIL_ICU_RESOLVE(library, i18nLibrary, functions.lookingAt64, uregex_lookingAt64);
    VESTRIL_ICU_RESOLVE(library, i18nLibrary, functions.start64, uregex_start64);
    VESTRIL_ICU_RESOLVE(library, i18nLibrary, functions.end64, uregex_end64);
    VESTRIL_ICU_RESOLVE(library, i18nLibrary, functions.groupCount, uregex_groupCount);
    return functions;
}

// A library's functions once loaded, or why they could not be: a failed load is not retried, so
// every caller gets the same message.
template <typename Functions> struct Loaded {
    std::once_flag once;
    Functions functions{};
    // Empty means that no load has failed; loadOnce relies on this to tell the outcomes apart.
    std::string failure;
};

// The exception is caught inside call_once because one that escaped would leave the flag unset and
// make the next caller load again. The message is kept instead and thrown afresh for each caller.
// Other exceptions do pass through, and after them a later call tries again.
template <typename Functions> const Functions& loadOnce(Loaded<Functions>& loaded, Functions (*load)()) {
    std::call_once(loaded.once, [&] {
        try {
            loaded.functions = load();
        } catch (const IcuUnavailable& error) {
            loaded.failure = error.what();
        }
    });
    if (!loaded.failure.empty()) {
        throw IcuUnavailable(loaded.failure);
    }
    return loaded.functions;
}

// ICU takes lengths as int32_t, and utf8Of allocates three bytes for each unit. Dividing by 3
// keeps that product in range: 715827882 * 3 = 2147483646, one below INT32_MAX.
void checkLength(std::size_t length) {
    if (length > static_cast<std::size_t>(INT32_MAX / 3)) {
        throw std::length_error("Text too long for Unicode processing");
    }
}

// The root locale's case mapping of ASCII: only the letters change.
std::string asciiCaseMapped(std::string_view text, bool upper) {
    std::string mapped(text);
    for (char& c : mapped) {
        if (upper && c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        } else if (!upper && c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return mapped;
}

// Only text with a byte outside ASCII reaches ICU, so only such text can cause IcuUnavailable or
// the length error here.
std::string caseMapped(std::string_view utf8, bool upper) {
    if (isAsciiText(utf8)) {
        return asciiCaseMapped(utf8, upper);
    }
    const CommonFunctions& library = common();
    const auto map = upper ? library.strToUpper : library.strToLower;
    const std::u16string source = utf16Of(utf8);
    // The first attempt assumes that the length stays the same, which case mapping does not
    // promise: "ß" is one unit, but its upper case "SS" is two.
    std::u16string mapped(source.size(), u'\0');
    UErrorCode status = U_ZERO_ERROR;
    // The empty locale is the root locale; a null one would be the user's.
    int32_t length = map(mapped.data(), static_cast<int32_t>(mapped.size()), source.data(),
                         static_cast<int32_t>(source.size()), "", &status);
    // On overflow ICU returns the length it needs, so the second call has exactly enough room. The
    // status must be reset first, since ICU functions return at once when handed a failure.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        mapped.resize(static_cast<std::size_t>(length));
        status = U_ZERO_ERROR;
        length = map(mapped.data(), static_cast<int32_t>(mapped.size()), source.data(),
                     static_cast<int32_t>(source.size()), "", &status);
    }
    if (U_FAILURE(status)) {
        return {};
    }
    // The mapped text can also be shorter than the buffer; this cuts off the unused zeros.
    mapped.resize(static_cast<std::size_t>(length));
    return utf8Of(mapped);
}

} // namespace

// The cast is needed where char is signed: a byte such as 0xC3 would be negative there and pass as
// below 0x80. Empty text counts as ASCII.
bool isAsciiText(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void* openLibrary(const std::string& fileName) {
    // RTLD_LOCAL keeps ICU's symbols out of the lookups of other libraries, so they are reached
    // through this handle with dlsym.
    void* library = dlopen(fileName.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!library) {
        // Read once into a variable, because dlerror clears the message as it returns it.
        const char* reason = dlerror();
        throw IcuUnavailable("Cannot load ICU's library " + fileName + ": " +
                             (reason ? reason : "unknown reason"));
    }
    return library;
}

const CommonFunctions& common() {
    // One object for the whole process, whose initialisation C++ makes thread-safe; the once_flag
    // inside it then guards the load itself.
    static Loaded<CommonFunctions> loaded;
    return loadOnce(loaded, &loadCommon);
}

const RegexFunctions& regex() {
    static Loaded<RegexFunctions> loaded;
    return loadOnce(loaded, &loadRegex);
}

std::u16string utf16Of(std::string_view utf8) {
    checkLength(utf8.size());
    // One unit per byte is always enough: two or three bytes become one unit, four become a
    // surrogate pair, and an ill-formed byte at most one U+FFFD.
    std::u16string utf16(utf8.size(), u'\0');
    // ASCII bytes have the same values in UTF-16, so widening each one is the whole conversion.
    // Empty text also ends here, without loading ICU.
    if (isAsciiText(utf8)) {
        std::copy(utf8.begin(), utf8.end(), utf16.begin());
        return utf16;
    }
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    common().strFromUTF8WithSub(utf16.data(), static_cast<int32_t>(utf16.size()), &length, utf8.data(),
                                static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) {
        return {};
    }
    utf16.resize(static_cast<std::size_t>(length));
    return utf16;
}

std::string utf8Of(std::u16string_view utf16) {
    checkLength(utf16.size());
    // At most three bytes for each unit: a pair of surrogates takes four for two.
    std::string utf8(utf16.size() * 3, '\0');
    // Returning here spares empty text the loading of ICU.
    if (utf16.empty()) {
        return utf8;
    }
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    common().strToUTF8WithSub(utf8.data(), static_cast<int32_t>(utf8.size()), &length, utf16.data(),
                              static_cast<int32_t>(utf16.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) {
        return {};
    }
    // The buffer was sized for the worst case: "é" is one unit and gets three bytes, of which two
    // are kept.
    utf8.resize(static_cast<std::size_t>(length));
    return utf8;
}

std::string upperCased(std::string_view utf8) {
    return caseMapped(utf8, true);
}

std::string lowerCased(std::string_view utf8) {
    return caseMapped(utf8, false);
}

} // namespace vestril::icu_library
