/*
 * Makes and prints the random identifiers of API requests, hashes a request by its identifier and
 * lists the names its reading paths declare. The hash covers the same sixteen bytes that equality
 * compares, so equal requests hash alike.
 */
#include "Configuration/Items/APIRequestItem.h"

#include "Foundation/PerThread.h"

#include <random>
#include <string_view>

namespace vestril::config {

APIRequestItem::Identifier APIRequestItem::Identifier::random() {
    // Straight from the system's entropy source: identifiers must not repeat across processes.
    // Opened once per thread: every request item made (each default one too) draws one.
    std::random_device& source = perThread<std::random_device>();
    Identifier identifier;
    // Four draws fill the sixteen bytes, lowest byte of each word first: 0x11223344 is stored as
    // 44, 33, 22, 11.
    for (std::size_t i = 0; i < identifier.m_bytes.size(); i += 4) {
        const auto word = source();
        for (std::size_t j = 0; j < 4; ++j) {
            identifier.m_bytes[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
        }
    }
    // The high bits carry the version and variant, the rest stay random: 0xAB becomes 0x4B here,
    // and 0xFF becomes 0xBF in byte 8.
    identifier.m_bytes[6] = static_cast<std::uint8_t>((identifier.m_bytes[6] & 0x0F) | 0x40);
    identifier.m_bytes[8] = static_cast<std::uint8_t>((identifier.m_bytes[8] & 0x3F) | 0x80);
    return identifier;
}

std::string APIRequestItem::Identifier::text() const {
    constexpr std::string_view digits = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < m_bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text += '-';
        }
        text += digits[m_bytes[i] >> 4];
        text += digits[m_bytes[i] & 0x0F];
    }
    return text;
}

std::vector<std::string>
APIRequestItem::variableReadingPathsTransform(const std::optional<Texts>& readingPaths) {
    return readingPaths ? readingPaths->keys() : std::vector<std::string>{};
}

std::size_t APIRequestItem::hashValue() const {
    const auto& bytes = id.bytes();
    return std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace vestril::config
