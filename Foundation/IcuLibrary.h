#pragma once

// ICU's C interface, reached through its libraries loaded on the first call that needs them: most
// configurations need no ICU at all, and mapping and relocating its two libraries at every start
// cost more memory than the rest of a check. For .cpp files only: it brings ICU's C headers, for
// their types and constants (calling one of their functions directly would not link).

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/uregex.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace vestril::icu_library {

// One of ICU's libraries could not be loaded or lacks a function; the message names which, and
// why.
class IcuUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Character properties, conversions, case and normalisation: libicuuc.
struct CommonFunctions {
    decltype(&::u_charType) charType;
    decltype(&::u_isUWhiteSpace) isUWhiteSpace;
    decltype(&::u_getCombiningClass) getCombiningClass;
    decltype(&::u_strFromUTF8WithSub) strFromUTF8WithSub;
    decltype(&::u_strToUTF8WithSub) strToUTF8WithSub;
    decltype(&::u_strToUpper) strToUpper;
    decltype(&::u_strToLower) strToLower;
    decltype(&::unorm2_getNFCInstance) getNFCInstance;
    decltype(&::unorm2_getNFDInstance) getNFDInstance;
    decltype(&::unorm2_quickCheck) quickCheck;
    decltype(&::unorm2_getDecomposition) getDecomposition;
    decltype(&::unorm2_normalize) normalize;
    decltype(&::utext_openUTF8) textOpenUTF8;
    decltype(&::utext_close) textClose;
};

// Regular expressions: libicui18n.
struct RegexFunctions {
    decltype(&::uregex_open) open;
    decltype(&::uregex_clone) clone;
    decltype(&::uregex_close) close;
    decltype(&::uregex_setUText) setUText;
    decltype(&::uregex_setTimeLimit) setTimeLimit;
    decltype(&::uregex_setMatchCallback) setMatchCallback;
    decltype(&::uregex_find64) find64;
    decltype(&::uregex_lookingAt64) lookingAt64;
    decltype(&::uregex_start64) start64;
    decltype(&::uregex_end64) end64;
    decltype(&::uregex_groupCount) groupCount;
};

// Load the library on the first call, once whichever threads ask at the same time; throw
// IcuUnavailable when it cannot be loaded (and on every later call).
const CommonFunctions& common();
const RegexFunctions& regex();

// Opens a library by its file name; throws IcuUnavailable naming it and the loader's reason.
void* openLibrary(const std::string& fileName);

// Whether every byte is ASCII: such a text needs no ICU for its properties, case or composition.
bool isAsciiText(std::string_view text);

// UTF-8 to UTF-16 and back, an ill-formed sequence or lone surrogate read as U+FFFD.
std::u16string utf16Of(std::string_view utf8);
std::string utf8Of(std::u16string_view utf16);

// Full case mapping in the root locale: the same result whatever the user's language (no Turkish
// dotted I). ASCII text is mapped without ICU.
std::string upperCased(std::string_view utf8);
std::string lowerCased(std::string_view utf8);

} // namespace vestril::icu_library
