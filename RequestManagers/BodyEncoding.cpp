/*
 * Turns a BodyItem tree into the text of a request body, as JSON or as XML. Both ways walk the
 * tree recursively and give up by throwing Unencodable from any depth, which the public functions
 * turn into an empty result, so no half-built body gets out. For XML, appendNamed decides how many
 * elements a key gives and appendContent fills one element, each calling the other for nested
 * values.
 */
#include "RequestManagers/BodyEncoding.h"

#include "Configuration/Coding/RealDescription.h"
#include "Configuration/Items/BodyItem.h"
#include "Foundation/Utf8.h"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <cctype>
#include <cmath>
#include <sstream>
#include <string>
#include <type_traits>

namespace vestril::api {

namespace {

using config::BodyItem;

// Thrown inside an encoding to give it up; never leaves this file.
struct Unencodable {};

nlohmann::ordered_json jsonValue(const BodyItem& body) {
    return std::visit(
        [](const auto& value) -> nlohmann::ordered_json {
            using Kind = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Kind, BodyItem::List>) {
                nlohmann::ordered_json list = nlohmann::ordered_json::array();
                for (const BodyItem& element : value) {
                    list.push_back(jsonValue(element));
                }
                return list;
            } else if constexpr (std::is_same_v<Kind, BodyItem::Dictionary>) {
                nlohmann::ordered_json object = nlohmann::ordered_json::object();
                for (const auto& [key, element] : value) {
                    object[key] = jsonValue(element);
                }
                return object;
            } else if constexpr (std::is_same_v<Kind, double>) {
                // The JSON library would write an infinity or NaN as null, so such a number is
                // refused here instead.
                if (!std::isfinite(value)) {
                    throw Unencodable{};
                }
                return value;
            } else {
                return value;
            }
        },
        body.value());
}

// Bytes from 0x80 up belong to multi-byte UTF-8 characters and are accepted; checkName tests
// separately that the sequence is valid.
bool isNameStart(unsigned char c) {
    return std::isalpha(c) || c == '_' || c == ':' || c >= 0x80;
}
bool isNameCharacter(unsigned char c) {
    return isNameStart(c) || std::isdigit(c) || c == '-' || c == '.';
}

// pugixml writes names as given, so they are checked here: "item-2" passes, while "2nd" fails on
// its first character and "a b" on the space.
void checkName(std::string_view name) {
    if (name.empty() || !isNameStart(static_cast<unsigned char>(name.front())) || !isValidUtf8(name)) {
        throw Unencodable{};
    }
    for (const char c : name) {
        if (!isNameCharacter(static_cast<unsigned char>(c))) {
            throw Unencodable{};
        }
    }
}

void checkText(std::string_view text) {
    if (!isValidUtf8(text)) {
        throw Unencodable{};
    }
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Tab, line feed and carriage return are the only characters below 0x20 that XML 1.0
        // allows. This also refuses a zero byte, at which the C string passed to pugixml would
        // end.
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') {
            throw Unencodable{};
        }
    }
}

void appendContent(pugi::xml_node node, const BodyItem& body);

void appendNamed(pugi::xml_node parent, std::string_view name, const BodyItem& body) {
    checkName(name);
    // With the key "tag", the list [1, [2, 3]] gives two tag elements: one holding 1, and one
    // holding two item elements for 2 and 3. An empty list gives no element, though its name has
    // been checked by then.
    if (const auto* list = std::get_if<BodyItem::List>(&body.value())) {
        for (const BodyItem& element : *list) {
            if (std::holds_alternative<BodyItem::List>(element.value())) {
                appendContent(parent.append_child(std::string(name).c_str()), element);
            } else {
                appendNamed(parent, name, element);
            }
        }
        return;
    }
    // The copy supplies the terminating zero that pugixml needs and a string_view does not
    // promise.
    appendContent(parent.append_child(std::string(name).c_str()), body);
}

void appendContent(pugi::xml_node node, const BodyItem& body) {
    std::visit(
        [&](const auto& value) {
            using Kind = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Kind, BodyItem::List>) {
                for (const BodyItem& element : value) {
                    // An inner list is spread out by appendNamed, so the content [[1, 2], 3] gives
                    // three item elements side by side.
                    appendNamed(node, "item", element);
                }
            } else if constexpr (std::is_same_v<Kind, BodyItem::Dictionary>) {
                for (const auto& [key, element] : value) {
                    appendNamed(node, key, element);
                }
            } else if constexpr (std::is_same_v<Kind, std::string>) {
                checkText(value);
                node.text().set(value.c_str());
            } else if constexpr (std::is_same_v<Kind, bool>) {
                // Needs its own branch, as std::to_string below would write 1 or 0.
                node.text().set(value ? "true" : "false");
            } else if constexpr (std::is_same_v<Kind, double>) {
                if (!std::isfinite(value)) {
                    throw Unencodable{};
                }
                node.text().set(config::realDescription(value).c_str());
            } else {
                node.text().set(std::to_string(value).c_str());
            }
        },
        body.value());
}

} // namespace

std::optional<Data> jsonBody(const BodyItem& body) {
    try {
        return jsonValue(body).dump();
    } catch (const Unencodable&) {
        // Text that is not UTF-8 is not checked in jsonValue; dump() throws for it, and the
        // library's exception is caught below.
        return std::nullopt;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

std::optional<Data> xmlBody(std::string_view rootName, const BodyItem& content) {
    pugi::xml_document document;
    try {
        checkName(rootName);
        appendContent(document.append_child(std::string(rootName).c_str()), content);
    } catch (const Unencodable&) {
        return std::nullopt;
    }
    std::ostringstream output;
    // Raw format adds no indentation or line breaks, and the save step escapes characters such as
    // "&" in the text.
    document.save(output, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return output.str();
}

} // namespace vestril::api
