/*
 * Cuts a written path into the elements that lead into an answer. parsePath keeps the text still
 * unread and hands it to nextElement, which tries one reader per form. A reader looks only from
 * the start of that text and gives an element with the number of characters it took, or nothing;
 * it never shortens the text, so a refused form leaves nothing to undo.
 */
#include "RequestManagers/ValuePath.h"

#include <cctype>
#include <charconv>
#include <utility>

namespace vestril::api {

namespace {

constexpr std::string_view separator = "->";

// An optional sign and one or more digits at the start of the text: the length read, and the
// value when it fits.
struct SignedInteger {
    std::size_t length = 0;
    std::optional<std::int64_t> value;
};

std::optional<SignedInteger> readSignedInteger(std::string_view text) {
    std::size_t length = 0;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        ++length;
    }
    const std::size_t digitsStart = length;
    while (length < text.size() && std::isdigit(static_cast<unsigned char>(text[length]))) {
        ++length;
    }
    // A sign without a digit is no number: "-]" stops here, with length 1 equal to digitsStart.
    if (length == digitsStart) {
        return std::nullopt;
    }
    std::string_view digits = text.substr(0, length);
    // std::from_chars takes a minus but no plus, so "+5" is converted as "5", while length stays 2
    // for the caller's position.
    if (digits.front() == '+') {
        digits.remove_prefix(1);
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A number too large for 64 bits keeps its length and gets no value, so
    // "[9223372036854775808]" is still an index, only without a position.
    SignedInteger integer{length, std::nullopt};
    if (error == std::errc() && end == digits.data() + digits.size()) {
        integer.value = value;
    }
    return integer;
}

// Each form reads from the current point and gives the element and the length it took.
using Read = std::optional<std::pair<PathElement::Kind, std::size_t>>;

// Text between an opening and a closing character, at least one character, none of them the
// closing one.
Read enclosed(std::string_view text, char open, char close, bool filter) {
    if (text.size() < 3 || text[0] != open) {
        return std::nullopt;
    }
    // The first closing character ends the text. "##" closes at 1 with nothing inside, is refused
    // here and ends up as a plain key.
    const std::size_t end = text.find(close, 1);
    if (end == std::string_view::npos || end == 1) {
        return std::nullopt;
    }
    std::string inside(text.substr(1, end - 1));
    if (filter) {
        return std::pair{PathElement::Kind(PathElement::Filter{std::move(inside)}), end + 1};
    }
    return std::pair{PathElement::Kind(PathElement::Key{std::move(inside)}), end + 1};
}

Read slice(std::string_view text) {
    if (!text.starts_with('[')) {
        return std::nullopt;
    }
    std::size_t position = 1;
    PathElement::Slice slice;
    // An omitted bound and one out of range both carry no value; only the flags tell them apart.
    // In "[1:-2]" the colon is at 2, the upper bound at 3 and the bracket at 5, so 6 characters
    // are taken.
    const auto lower = readSignedInteger(text.substr(position));
    slice.lowerOmitted = !lower;
    if (lower) {
        slice.lower = lower->value;
        position += lower->length;
    }
    if (position >= text.size() || text[position] != ':') {
        return std::nullopt;
    }
    ++position;
    const auto upper = readSignedInteger(text.substr(position));
    slice.upperOmitted = !upper;
    if (upper) {
        slice.upper = upper->value;
        position += upper->length;
    }
    if (position >= text.size() || text[position] != ']') {
        return std::nullopt;
    }
    return std::pair{PathElement::Kind(slice), position + 1};
}

Read fixed(std::string_view text, std::string_view form, PathElement::Kind kind) {
    if (!text.starts_with(form)) {
        return std::nullopt;
    }
    return std::pair{std::move(kind), form.size()};
}

Read index(std::string_view text) {
    if (!text.starts_with('[')) {
        return std::nullopt;
    }
    const auto integer = readSignedInteger(text.substr(1));
    if (!integer || integer->length + 1 >= text.size() || text[integer->length + 1] != ']') {
        return std::nullopt;
    }
    return std::pair{PathElement::Kind(PathElement::Index{integer->value}), integer->length + 2};
}

Read plainKey(std::string_view text) {
    std::size_t length = 0;
    while (length < text.size() && text[length] != '[' && text[length] != '{' &&
           !text.substr(length).starts_with(separator)) {
        ++length;
    }
    if (length == 0) {
        return std::nullopt;
    }
    return std::pair{PathElement::Kind(PathElement::Key{std::string(text.substr(0, length))}), length};
}

// plainKey has to come last: it would read "(a->b)" as the key "(a", where the parentheses form
// gives the key "a->b".
Read nextElement(std::string_view text) {
    if (Read form = enclosed(text, '#', '#', true)) {
        return form;
    }
    if (Read form = slice(text)) {
        return form;
    }
    if (Read form = fixed(text, "[#]", PathElement::Count{})) {
        return form;
    }
    if (Read form = fixed(text, "{#}", PathElement::KeysList{})) {
        return form;
    }
    if (Read form = index(text)) {
        return form;
    }
    if (Read form = enclosed(text, '(', ')', false)) {
        return form;
    }
    return plainKey(text);
}

} // namespace

Result<std::vector<PathElement>, std::string> parsePath(std::string_view path) {
    std::vector<PathElement> elements;
    while (!path.empty()) {
        Read element = nextElement(path);
        // A path such as "a[x]" fails with "[x]"; the key already read is dropped.
        if (!element) {
            return failure(std::string(path));
        }
        elements.push_back(
            PathElement{std::move(element->first), std::string(path.substr(0, element->second))});
        path.remove_prefix(element->second);
        // The separator is optional, and one is skipped even at the end: "a->" is the key "a"
        // alone, while "a->->b" fails with "->b".
        if (path.starts_with(separator)) {
            path.remove_prefix(separator.size());
        }
    }
    return elements;
}

} // namespace vestril::api
