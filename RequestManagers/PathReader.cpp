/*
 * Reads one text out of a parsed JSON or XML answer by following a path. `readValue` parses the
 * path, then hands its elements to `readJSON` or `readXML`, depending on which document the answer
 * holds. Both apply the `step` overload for their format to one element after another, stop at the
 * first failure and report it with the path walked so far, and finally turn the value reached into
 * text with `singleValue`. Index, slice and filter rules are shared helpers, so both formats count
 * positions and match keys alike.
 */
#include "RequestManagers/PathReader.h"

#include "Configuration/Coding/RealDescription.h"
#include "Foundation/Regex.h"
#include "RequestManagers/JaroWinkler.h"
#include "RequestManagers/Overloaded.h"
#include "RequestManagers/ValuePath.h"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <type_traits>
#include <vector>

namespace vestril::api {

using Json = nlohmann::ordered_json;

// The two factories each fill one of the members, and `readValue` relies on that: without `json`
// it dereferences `xml`.
struct AnswerDocument::Content {
    std::optional<Json> json;
    std::unique_ptr<pugi::xml_document> xml;
};

std::optional<AnswerDocument> AnswerDocument::json(std::string_view data) {
    // The last argument turns exceptions off, so malformed input comes back as a discarded value.
    // The text null is a valid document and is kept.
    Json document = Json::parse(data, nullptr, false);
    if (document.is_discarded()) {
        return std::nullopt;
    }
    auto content = std::make_shared<Content>();
    content->json = std::move(document);
    return AnswerDocument(std::move(content));
}

std::optional<AnswerDocument> AnswerDocument::xml(std::string_view data) {
    auto document = std::make_unique<pugi::xml_document>();
    // load_buffer parses a copy of the bytes, so the caller's data need not outlive this call.
    const pugi::xml_parse_result parsed = document->load_buffer(data.data(), data.size());
    if (!parsed || !document->document_element()) {
        return std::nullopt;
    }
    auto content = std::make_shared<Content>();
    content->xml = std::move(document);
    return AnswerDocument(std::move(content));
}

bool AnswerDocument::isJSON() const {
    return m_content->json.has_value();
}

namespace {

using Error = PathReadError;

// The inside of a bracketed element as written ("[-1]" gives "-1").
std::string bracketed(const PathElement& element) {
    // Needs a text of at least two characters, since the unsigned `size() - 2` would wrap
    // otherwise.
    return element.written.substr(1, element.written.size() - 2);
}

// The position an index reaches in a list of `count` elements, counting from the end when
// negative.
std::optional<std::size_t> positionIn(const std::optional<std::int64_t>& index, std::size_t count) {
    // An index without a number is reported by the callers in the same way as one outside the
    // list.
    if (!index) {
        return std::nullopt;
    }
    const auto size = static_cast<std::int64_t>(count);
    // In a list of 3, -1 gives 2 and -3 gives 0, while -4 gives -1 and is refused. Adding a size
    // to a negative number cannot overflow.
    const std::int64_t position = *index < 0 ? *index + size : *index;
    if (position < 0 || position >= size) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(position);
}

// The first and one-past-last positions of a slice (both bounds included as written).
std::optional<std::pair<std::size_t, std::size_t>> sliceRange(const PathElement::Slice& slice,
                                                              std::size_t count) {
    const auto size = static_cast<std::int64_t>(count);
    // Tells an omitted bound, which takes its default, from one that is written but has no number,
    // which makes the whole slice fail.
    const auto bound = [&](const std::optional<std::int64_t>& written, bool omitted,
                           std::int64_t otherwise) -> std::optional<std::int64_t> {
        if (omitted) {
            return otherwise;
        }
        if (!written) {
            return std::nullopt;
        }
        return *written < 0 ? *written + size : *written;
    };
    const auto lower = bound(slice.lower, slice.lowerOmitted, 0);
    const auto upper = bound(slice.upper, slice.upperOmitted, size - 1);
    // With 5 elements, the bounds 1 and -2 become 1 and 3, and the result is the pair 1, 4. A
    // lower bound one past the upper is allowed and gives an empty slice; that is how a slice with
    // both bounds omitted works on an empty list, where they are 0 and -1. Testing the upper bound
    // against the size first also keeps `*upper + 1` from overflowing.
    if (!lower || !upper || *lower < 0 || *upper >= size || *lower > *upper + 1) {
        return std::nullopt;
    }
    return std::pair{static_cast<std::size_t>(*lower), static_cast<std::size_t>(*upper + 1)};
}

// The keys of a filter that match the pattern entirely, or why the filter fails.
template <class Keys>
Result<std::vector<std::string>, Error::Case> filteredKeys(const std::string& pattern, const Keys& keys) {
    const std::optional<Regex> regex = Regex::compile(pattern);
    if (!regex) {
        return failure(Error::Case(Error::InvalidPattern{pattern}));
    }
    std::vector<std::string> matching;
    for (const std::string& key : keys) {
        // No answer here means that the match was given up, which differs from a key that does not
        // match. The whole filter then fails, instead of returning a list that silently lacks a
        // key.
        const std::optional<bool> matches = regex->matchesEntirely(key);
        if (!matches) {
            return failure(Error::Case(Error::PatternGaveUp{pattern, key}));
        }
        if (*matches) {
            matching.push_back(key);
        }
    }
    return matching;
}

// Writes the first `count` elements as a path. Passing the position of a failing element gives the
// part walked before it, which is empty for the first element.
std::string joined(const std::vector<PathElement>& elements, std::size_t count) {
    std::string path;
    for (std::size_t i = 0; i < count; ++i) {
        path += (i > 0 ? "->" : "") + elements[i].written;
    }
    return path;
}

bool isBlank(std::string_view text) {
    // An empty text counts as blank too, because the search finds nothing in it.
    return text.find_first_not_of(" \t\n\r") == std::string_view::npos;
}

// JSON -------------------------------------------------------------------------------------------

std::vector<std::string> keysOf(const Json& object) {
    // The keys come in document order, since the JSON type keeps insertion order. The keys list
    // and filter results inherit that order, and it decides which of two equally similar keys is
    // suggested.
    std::vector<std::string> keys;
    for (const auto& member : object.items()) {
        keys.push_back(member.key());
    }
    return keys;
}

// Applies one path element to a JSON value. The pointer returned leads either into the parsed
// document, for a key or an index, or to a value built here and stored in `derived`, for the other
// kinds. It is therefore valid while both the document and `derived` live.
Result<const Json*, Error::Case> step(const Json& value, const PathElement& element, bool last,
                                      std::deque<Json>& derived) {
    using Step = Result<const Json*, Error::Case>;
    const auto fail = [](Error::Case errorCase) -> Step { return failure(std::move(errorCase)); };
    return std::visit(
        Overloaded{[&](const PathElement::Key& key) -> Step {
                       if (!value.is_object()) {
                           return fail(Error::NotADictionary{});
                       }
                       const auto member = value.find(key.name);
                       if (member == value.end()) {
                           // The suggestion comes from this dictionary's own keys, not from deeper
                           // levels.
                           return fail(Error::MissingKey{key.name, bestMatch(key.name, keysOf(value))});
                       }
                       return &*member;
                   },
                   [&](const PathElement::Index& index) -> Step {
                       if (!value.is_array()) {
                           return fail(Error::NotAnArray{});
                       }
                       const auto position = positionIn(index.position, value.size());
                       if (!position) {
                           return fail(Error::IndexOutOfBounds{bracketed(element), value.size()});
                       }
                       return &value[*position];
                   },
                   [&](const PathElement::Slice& slice) -> Step {
                       if (!value.is_array()) {
                           return fail(Error::NotSliceable{});
                       }
                       const auto range = sliceRange(slice, value.size());
                       if (!range) {
                           return fail(Error::SliceOutOfBounds{element.written, value.size()});
                       }
                       Json sliced = Json::array();
                       for (std::size_t i = range->first; i < range->second; ++i) {
                           sliced.push_back(value[i]);
                       }
                       // `derived` must be a deque: appending to it leaves references to earlier
                       // entries valid, and `value` may itself be one of them. A vector could move
                       // its entries and leave such references dangling.
                       return &derived.emplace_back(std::move(sliced));
                   },
                   [&](const PathElement::Count&) -> Step {
                       // The count is refused before the value's type is looked at, so a misplaced
                       // one gives this error whatever it is applied to.
                       if (!last) {
                           return fail(Error::CountNotLast{});
                       }
                       if (!value.is_array() && !value.is_object()) {
                           return fail(Error::NotCountable{});
                       }
                       return &derived.emplace_back(value.size());
                   },
                   [&](const PathElement::KeysList&) -> Step {
                       if (!value.is_object()) {
                           return fail(Error::KeysOfNonDictionary{});
                       }
                       // The names become a JSON array of texts, so a following index, slice or
                       // count works on them as on an array of the answer.
                       return &derived.emplace_back(keysOf(value));
                   },
                   [&](const PathElement::Filter& filter) -> Step {
                       if (!value.is_object()) {
                           return fail(Error::NotFilterable{});
                       }
                       auto keys = filteredKeys(filter.pattern, keysOf(value));
                       if (!keys) {
                           return fail(keys.error());
                       }
                       // The result is again a dictionary, so a key can follow the filter. When no
                       // key matches it is empty, which is not an error.
                       Json filtered = Json::object();
                       for (const std::string& key : *keys) {
                           filtered[key] = value.at(key);
                       }
                       return &derived.emplace_back(std::move(filtered));
                   }},
        element.kind);
}

Result<std::string, std::string> singleValue(const Json& value) {
    switch (value.type()) {
    case Json::value_t::string:
        return value.get<std::string>();
    case Json::value_t::null:
        return std::string("null");
    // Signed and unsigned integers are read separately because neither 64-bit type holds the full
    // range of the other.
    case Json::value_t::number_integer:
        return std::to_string(value.get<std::int64_t>());
    case Json::value_t::number_unsigned:
        return std::to_string(value.get<std::uint64_t>());
    case Json::value_t::number_float: {
        const double real = value.get<double>();
        constexpr double limit = 9223372036854775808.0; // 2^63
        // Keeps the cast within the range of a 64-bit integer, outside which it is undefined. The
        // upper limit is excluded because 2^63 itself does not fit. So 3.0 is written as 3 and 1e3
        // as 1000, while 2.5 and 1e19 go to `realDescription`.
        if (std::trunc(real) == real && real >= -limit && real < limit) {
            return std::to_string(static_cast<std::int64_t>(real));
        }
        return config::realDescription(real);
    }
    case Json::value_t::boolean:
        return failure(std::string("a Boolean"));
    case Json::value_t::array:
        return failure(std::string("an array"));
    case Json::value_t::object:
        return failure(std::string("a dictionary"));
    default:
        return failure(std::string("a value of another kind"));
    }
}

Result<std::string, Error> readJSON(const std::vector<PathElement>& elements, const Json& root) {
    // Declared outside the loop because `value` may point into it until the text has been taken at
    // the end.
    std::deque<Json> derived;
    const Json* value = &root;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        auto next = step(*value, elements[i], i + 1 == elements.size(), derived);
        if (!next) {
            // Only the elements before the failing one are named: a failure at c in a->b->c is
            // reported after a->b. When the walk succeeds but ends at no single value, the full
            // path is named instead.
            return failure(Error::at(joined(elements, i), next.error()));
        }
        value = *next;
    }
    auto text = singleValue(*value);
    if (!text) {
        return failure(Error::at(joined(elements, elements.size()), Error::NotASingleValue{text.error()}));
    }
    return std::move(*text);
}

// XML --------------------------------------------------------------------------------------------

// What a walk through an XML answer reaches: an element, a text (an attribute's value or a
// name of the keys list), a list of either, or a count.
struct XmlValue {
    // The nodes are handles into the parsed document, not copies, so a value holding them must not
    // outlive it. Texts and name lists are owned here.
    std::variant<pugi::xml_node, std::string, std::vector<pugi::xml_node>, std::vector<std::string>,
                 std::size_t>
        value;
};

// Leaves out text, comments and other node kinds, so that positions and counts refer to elements
// alone.
std::vector<pugi::xml_node> childElements(pugi::xml_node node) {
    std::vector<pugi::xml_node> children;
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_element) {
            children.push_back(child);
        }
    }
    return children;
}

std::vector<std::string> childNames(pugi::xml_node node) {
    std::vector<std::string> names;
    for (pugi::xml_node child : childElements(node)) {
        // Repeated names are listed once, at the place of their first appearance: children a, b, a
        // give a, b. The count of the keys list can thus be smaller than the count of the
        // element's children.
        if (std::find(names.begin(), names.end(), child.name()) == names.end()) {
            names.emplace_back(child.name());
        }
    }
    return names;
}

// Returns a list of the same kind as the one given. The element must hold a slice, or std::get
// throws; the caller is the slice case of `step`.
template <class List> Result<XmlValue, Error::Case> sliced(const List& list, const PathElement& element) {
    const auto range = sliceRange(std::get<PathElement::Slice>(element.kind), list.size());
    if (!range) {
        return failure(Error::Case(Error::SliceOutOfBounds{element.written, list.size()}));
    }
    return XmlValue{List(list.begin() + static_cast<std::ptrdiff_t>(range->first),
                         list.begin() + static_cast<std::ptrdiff_t>(range->second))};
}

template <class List> Result<XmlValue, Error::Case> indexed(const List& list, const PathElement& element) {
    const auto position = positionIn(std::get<PathElement::Index>(element.kind).position, list.size());
    if (!position) {
        return failure(Error::Case(Error::IndexOutOfBounds{bracketed(element), list.size()}));
    }
    // The list's item type decides what comes out: a node from a list of elements, a text from a
    // list of names.
    return XmlValue{list[*position]};
}

// The list an index, a slice or a count applies to (an element's children serve as its list),
// handed to the operation; nothing when the value is no list.
template <class Operation>
std::optional<Result<XmlValue, Error::Case>> onList(const XmlValue& current, Operation&& operation) {
    // An element is passed on as its child elements, so an index directly after a key picks a
    // child of that element, not one of its siblings with the same name.
    if (const auto* node = std::get_if<pugi::xml_node>(&current.value)) {
        return operation(childElements(*node));
    }
    if (const auto* nodes = std::get_if<std::vector<pugi::xml_node>>(&current.value)) {
        return operation(*nodes);
    }
    if (const auto* texts = std::get_if<std::vector<std::string>>(&current.value)) {
        return operation(*texts);
    }
    return std::nullopt;
}

// Applies one path element to an XML value. Unlike the JSON overload it returns the new value
// itself, as node handles are cheap to copy and need no separate storage.
Result<XmlValue, Error::Case> step(const XmlValue& current, const PathElement& element, bool last) {
    using Step = Result<XmlValue, Error::Case>;
    const auto fail = [](Error::Case errorCase) -> Step { return failure(std::move(errorCase)); };
    const auto* node = std::get_if<pugi::xml_node>(&current.value);
    return std::visit(
        Overloaded{[&](const PathElement::Key& key) -> Step {
                       if (!node) {
                           return fail(Error::NotADictionary{});
                       }
                       // A child element wins over an attribute of the same name, and the first of
                       // several children with that name is taken. Later ones are reached with an
                       // index on the parent or through a filter.
                       if (pugi::xml_node child = node->child(key.name.c_str())) {
                           return XmlValue{child};
                       }
                       if (pugi::xml_attribute attribute = node->attribute(key.name.c_str())) {
                           return XmlValue{std::string(attribute.value())};
                       }
                       // Suggestions are drawn from child names; attribute names are not among the
                       // candidates.
                       return fail(Error::MissingKey{key.name, bestMatch(key.name, childNames(*node))});
                   },
                   [&](const PathElement::Index&) -> Step {
                       return onList(current, [&](const auto& list) { return indexed(list, element); })
                           .value_or(fail(Error::NotAnArray{}));
                   },
                   [&](const PathElement::Slice&) -> Step {
                       return onList(current, [&](const auto& list) { return sliced(list, element); })
                           .value_or(fail(Error::NotSliceable{}));
                   },
                   [&](const PathElement::Count&) -> Step {
                       if (!last) {
                           return fail(Error::CountNotLast{});
                       }
                       // On an element this gives the number of child elements. An attribute's
                       // text or an earlier count is no list and ends in the error below.
                       return onList(current, [](const auto& list) -> Step { return XmlValue{list.size()}; })
                           .value_or(fail(Error::NotCountable{}));
                   },
                   [&](const PathElement::KeysList&) -> Step {
                       if (!node) {
                           return fail(Error::KeysOfNonDictionary{});
                       }
                       return XmlValue{childNames(*node)};
                   },
                   [&](const PathElement::Filter& filter) -> Step {
                       if (!node) {
                           return fail(Error::NotFilterable{});
                       }
                       // The pattern is tested once for each distinct name, and the children are
                       // then collected by name. For children a, b, a the pattern a yields both a
                       // elements, in document order.
                       auto keys = filteredKeys(filter.pattern, childNames(*node));
                       if (!keys) {
                           return fail(keys.error());
                       }
                       std::vector<pugi::xml_node> matching;
                       for (pugi::xml_node child : childElements(*node)) {
                           if (std::find(keys->begin(), keys->end(), child.name()) != keys->end()) {
                               matching.push_back(child);
                           }
                       }
                       // This is a list, whereas the JSON filter gives a dictionary: a key after
                       // it fails with NotADictionary, and an index, slice or count is needed to
                       // go on.
                       return XmlValue{std::move(matching)};
                   }},
        element.kind);
}

// The element's own text: its text and character-data children, run together.
std::string ownText(pugi::xml_node node) {
    // Text inside nested elements is left out: an element with the text one, a child holding two,
    // and the text three gives onethree.
    std::string text;
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            text += child.value();
        }
    }
    return text;
}

Result<std::string, std::string> singleValue(const XmlValue& value) {
    using Single = Result<std::string, std::string>;
    return std::visit(
        Overloaded{[](pugi::xml_node node) -> Single {
                       std::string text = ownText(node);
                       // Blankness decides whether there is a value, but the text is returned with
                       // its surrounding whitespace.
                       if (isBlank(text)) {
                           return failure(std::string("an element without text"));
                       }
                       return text;
                   },
                   [](const std::string& text) -> Single {
                       // A blank attribute fails with the same wording as a blank element.
                       if (isBlank(text)) {
                           return failure(std::string("an element without text"));
                       }
                       return text;
                   },
                   [](const std::vector<pugi::xml_node>&) -> Single {
                       return failure(std::string("a list of elements"));
                   },
                   [](const std::vector<std::string>&) -> Single { return failure(std::string("an array")); },
                   [](std::size_t count) -> Single { return std::to_string(count); }},
        value.value);
}

Result<std::string, Error> readXML(const std::vector<PathElement>& elements,
                                   const pugi::xml_document& document) {
    // The walk begins at the root element, so the first path element names one of its children or
    // attributes.
    XmlValue value{document.document_element()};
    for (std::size_t i = 0; i < elements.size(); ++i) {
        auto next = step(value, elements[i], i + 1 == elements.size());
        if (!next) {
            return failure(Error::at(joined(elements, i), next.error()));
        }
        // Each step's result owns its lists and texts, so replacing the value it was made from
        // leaves nothing dangling.
        value = std::move(*next);
    }
    auto text = singleValue(value);
    if (!text) {
        return failure(Error::at(joined(elements, elements.size()), Error::NotASingleValue{text.error()}));
    }
    return std::move(*text);
}

} // namespace

Result<std::string, PathReadError> readValue(std::string_view path, const AnswerDocument& answer) {
    auto elements = parsePath(path);
    if (!elements) {
        // A path that cannot be parsed fails before the answer is touched, so this error carries
        // the part reported by the parser and no walked path.
        return failure(PathReadError::invalidPath(elements.error()));
    }
    if (answer.m_content->json) {
        return readJSON(*elements, *answer.m_content->json);
    }
    return readXML(*elements, *answer.m_content->xml);
}

} // namespace vestril::api
