/*
 * Encodes the two message types as property-list dictionaries of text entries and reads them back
 * with the same keys. Reading passes a decoding failure on unchanged, then requires the entries it
 * needs before building the message; entries under other keys are ignored.
 */
#include "Notifier/Core/Messages.h"

namespace vestril::notifier::core {

namespace {

// The keys are part of the format shared by sender and receiver: renaming one makes messages
// written with the old key fail as incomplete.
constexpr const char* stateKey = "state";
constexpr const char* nameKey = "name";

} // namespace

std::string_view AppMonitorUpdate::text(State state) {
    switch (state) {
    case State::notInstalled:
        return "notInstalled";
    case State::installing:
        return "installing";
    case State::installed:
        return "installed";
    case State::failed:
        return "failed";
    }
    // Reached by a value outside the enumeration. The empty text matches no state, so such a
    // message could not be read back.
    return {};
}

std::optional<AppMonitorUpdate::State> AppMonitorUpdate::stateFromText(std::string_view text) {
    // Searching through text keeps the spelling of each state in one place. A new state needs both
    // a case there and an entry in allStates; without the entry it could be written but not read.
    for (const State state : allStates) {
        if (AppMonitorUpdate::text(state) == text) {
            return state;
        }
    }
    return std::nullopt;
}

Result<std::string, SerializationError> AppMonitorUpdate::data() const {
    return PropertyListCoder::encode({{stateKey, std::string(text(state))}, {nameKey, name}});
}

Result<AppMonitorUpdate, SerializationError> AppMonitorUpdate::from(std::string_view bytes) {
    const auto decoded = PropertyListCoder::decode(bytes);
    if (!decoded) {
        return failure(decoded.error());
    }
    const auto& dictionary = decoded.value();
    const auto stateEntry = dictionary.find(stateKey);
    const auto nameEntry = dictionary.find(nameKey);
    // Both iterators are checked before either is dereferenced, as end() refers to no entry.
    if (stateEntry == dictionary.end() || nameEntry == dictionary.end()) {
        return failure(SerializationError{"The text entries \"state\" and \"name\" are required"});
    }
    // An unknown text is an error and does not fall back on the default state: "Installed" is
    // refused because of its capital letter.
    const auto state = stateFromText(stateEntry->second);
    if (!state) {
        return failure(SerializationError{"Unknown state \"" + stateEntry->second + "\""});
    }
    return AppMonitorUpdate{*state, nameEntry->second};
}

Result<std::string, SerializationError> CustomTrigger::data() const {
    return PropertyListCoder::encode({{nameKey, name}});
}

Result<CustomTrigger, SerializationError> CustomTrigger::from(std::string_view bytes) {
    const auto decoded = PropertyListCoder::decode(bytes);
    if (!decoded) {
        return failure(decoded.error());
    }
    const auto nameEntry = decoded.value().find(nameKey);
    // Only the presence of the entry is checked, so an empty name is accepted.
    if (nameEntry == decoded.value().end()) {
        return failure(SerializationError{"The text entry \"name\" is required"});
    }
    return CustomTrigger{nameEntry->second};
}

} // namespace vestril::notifier::core
