/*
 * Prints a double with the fewest digits that read back as the same value. The standard library
 * supplies the digits and the exponent in scientific form; the code strips sign and point, then
 * lays the digits out again in exponent form, as a fraction below one, or as a number with an
 * integer part.
 */
#include "Configuration/Coding/RealDescription.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace vestril::config {

namespace {

// Both bounds apply to the decimal exponent: -4 up to and including 15 is written plainly.
constexpr int lowestPlainExponent = -4;
constexpr int firstExponentFormExponent = 16;

} // namespace

std::string realDescription(double value) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }

    // The scientific form of to_chars gives the shortest round-trip digits and the exponent;
    // the layout below is ours.
    std::array<char, 64> buffer{};
    // The longest shortest form has a sign, 17 digits, a point and an exponent such as "e-308", 24
    // characters in all, so the buffer suffices and the error code is not examined.
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    std::string_view scientific(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));

    std::string text;
    // Negative zero carries its sign through here and ends as "-0.0".
    if (scientific.front() == '-') {
        text.push_back('-');
        scientific.remove_prefix(1);
    }
    const auto exponentMark = scientific.find('e');
    const std::string_view mantissa = scientific.substr(0, exponentMark);
    const int exponent = std::atoi(std::string(scientific.substr(exponentMark + 1)).c_str());

    std::string digits;
    for (const char c : mantissa) {
        if (c != '.') {
            digits.push_back(c);
        }
    }

    // For 1.5e-7 the digits are "15" and the exponent is -7, which gives "1.5e-07".
    if (exponent < lowestPlainExponent || exponent >= firstExponentFormExponent) {
        text.push_back(digits.front());
        if (digits.size() > 1) {
            text.push_back('.');
            text.append(digits, 1);
        }
        text.push_back('e');
        text.push_back(exponent < 0 ? '-' : '+');
        const int magnitude = std::abs(exponent);
        if (magnitude < 10) {
            text.push_back('0');
        }
        text.append(std::to_string(magnitude));
        return text;
    }

    if (exponent < 0) {
        text.append("0.");
        // For 0.00012 the exponent is -4, so three zeros stand between the point and "12".
        text.append(static_cast<std::size_t>(-exponent - 1), '0');
        text.append(digits);
        return text;
    }

    // The exponent plus one is the length of the integer part. For 1200 the digits "12" are padded
    // to four places, giving "1200.0"; for 12.5 the split after two digits gives "12.5".
    const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) {
        text.append(digits);
        text.append(integerDigits - digits.size(), '0');
        text.append(".0");
    } else {
        text.append(digits, 0, integerDigits);
        text.push_back('.');
        text.append(digits, integerDigits);
    }
    return text;
}

} // namespace vestril::config
