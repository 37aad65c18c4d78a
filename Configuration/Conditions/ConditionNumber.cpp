/*
 * Converts between numbers and their text in conditions, whatever locale the program has set.
 * Reading accepts a text only if the C library consumes it to its last character; writing picks
 * fixed or exponent notation by magnitude.
 */
#include "Configuration/Conditions/ConditionNumber.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h> // NOLINT(modernize-deprecated-headers): newlocale and locale_t are POSIX

namespace vestril::config {

namespace {

locale_t posixLocale() {
    // Created on first use and kept for the life of the process; the "C" locale makes "." the
    // decimal point.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

bool isCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Beyond these magnitudes the fixed notation stops being the short one.
constexpr double smallestFixedMagnitude = 1e-4;
constexpr double largestFixedMagnitude = 0x1p54;

} // namespace

std::optional<double> readConditionNumber(std::string_view text) {
    // strtod skips leading white space and stops at a NUL; neither may pass here.
    if (text.empty() || isCSpace(text.front()) || text.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    // strtod_l needs a terminating NUL, which a string_view does not promise.
    const std::string copy(text);
    char* end = nullptr;
    const double value = strtod_l(copy.c_str(), &end, posixLocale());
    // Leftover characters reject the text: for "5x" the end stays at the x.
    if (end != copy.c_str() + copy.size()) {
        return std::nullopt;
    }
    return value;
}

std::string conditionNumberText(double value) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value > 0 ? "inf" : "-inf";
    }
    std::array<char, 64> buffer{};
    const double magnitude = std::fabs(value);
    // Zero is exempt from the magnitude test, which would otherwise write it as "0e+00" instead of
    // "0.0".
    const bool exponent =
        magnitude != 0.0 && (magnitude < smallestFixedMagnitude || magnitude > largestFixedMagnitude);
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      exponent ? std::chars_format::scientific : std::chars_format::fixed);
    std::string text(buffer.data(), result.ptr);
    if (!exponent && text.find('.') == std::string::npos) {
        text += ".0";
    }
    return text;
}

} // namespace vestril::config
