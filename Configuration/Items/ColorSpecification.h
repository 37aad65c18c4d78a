#pragma once

#include "Foundation/PlistValue.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vestril::config {

class Decoder;
class Encoder;

// One appearance of a colour as the file writes it: "#RRGGBB", or "#RRGGBBAA" with an opacity
// byte, hexadecimal digits in either case. The default is black without an opacity byte, so a
// colour that gives none keeps its own "AlphaDark" / "AlphaLight".
class ColorSpecification {
public:
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    // Only when the text had eight digits; the application then prefers it to the colour's alpha.
    std::optional<std::uint8_t> alpha;

    ColorSpecification() = default;
    ColorSpecification(std::uint8_t redValue, std::uint8_t greenValue, std::uint8_t blueValue,
                       std::optional<std::uint8_t> alphaValue = std::nullopt)
        : red(redValue), green(greenValue), blue(blueValue), alpha(alphaValue) {}

    // Parses a colour text; `colorSpecification` with the text and the path when it is none.
    static ColorSpecification fromHexString(const std::string& text, const std::string& path);

    // "#" and two lower-case hexadecimal digits per component, the opacity byte last when present.
    std::string hexString() const;

    // From one text of the tree; anything but a text fails with `colorSpecification` without a
    // text, at the value's own path.
    static ColorSpecification decode(const Decoder& decoder);
    static PlistValue encode(const ColorSpecification& specification, const Encoder& encoder);

    static std::string simpleTypeName() { return "Specification"; }

    friend bool operator==(const ColorSpecification&, const ColorSpecification&) = default;
};

} // namespace vestril::config
