#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vestril::config {

// The one key type of every configuration container: a dictionary key ("Slides") or an array
// position, whose text is "Index n".
class ConfigCodingKey {
public:
    // A named key; the integer stays absent.
    ConfigCodingKey(std::string stringValue);
    ConfigCodingKey(const char* stringValue);
    ConfigCodingKey(std::string_view stringValue);

    // The text is n in decimal and the integer n.
    static ConfigCodingKey fromInt(std::int64_t intValue);

    // The key of an array position: text "Index n", integer n.
    static ConfigCodingKey index(std::size_t position);

    // The key of the "Type" entry of actions, components, monitors and action sets.
    static const ConfigCodingKey& typeKey();

    const std::string& stringValue() const { return m_stringValue; }
    std::optional<std::int64_t> intValue() const { return m_intValue; }

    // "[n]" for an array position, "." and the key text otherwise; the integer is not consulted.
    std::string pathComponentDescription() const;
    // The same component, written at the end of the text.
    void appendPathComponent(std::string& text) const;

    // ConfigCodingKey(stringValue: "Text", intValue: nil)
    std::string description() const;

    friend bool operator==(const ConfigCodingKey&, const ConfigCodingKey&) = default;

private:
    ConfigCodingKey(std::string stringValue, std::optional<std::int64_t> intValue);

    std::string m_stringValue;
    std::optional<std::int64_t> m_intValue;
};

using CodingPath = std::vector<ConfigCodingKey>;

// The components of all keys in order, with one leading "." removed: Slides[0].Containers[1].Text.
std::string codingPathDescription(const CodingPath& keys);

// The parent path text followed by the key's component, with one leading "." removed.
std::string codingPathDescription(const ConfigCodingKey& appending, std::string_view to);

// A copy of the path with one more key at its end.
CodingPath appendingKey(const CodingPath& path, const ConfigCodingKey& key);

} // namespace vestril::config

template <> struct std::hash<vestril::config::ConfigCodingKey> {
    std::size_t operator()(const vestril::config::ConfigCodingKey& key) const noexcept;
};
