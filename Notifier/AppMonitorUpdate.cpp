#include "Notifier/AppMonitorUpdate.h"

#include "Notifier/PropertyListCoder.h"

namespace vestril::notifier {

namespace {

const QString stateKey = QStringLiteral("state");
const QString nameKey = QStringLiteral("name");

} // namespace

QString AppMonitorUpdate::text(State state) {
    switch (state) {
    case State::notInstalled:
        return QStringLiteral("notInstalled");
    case State::installing:
        return QStringLiteral("installing");
    case State::installed:
        return QStringLiteral("installed");
    case State::failed:
        return QStringLiteral("failed");
    }
    return {};
}

std::optional<AppMonitorUpdate::State> AppMonitorUpdate::stateFromText(const QString& text) {
    for (const State state : allStates) {
        if (AppMonitorUpdate::text(state) == text) {
            return state;
        }
    }
    return std::nullopt;
}

Result<QByteArray, SerializationError> AppMonitorUpdate::data() const {
    return PropertyListCoder::encode({{stateKey, text(state)}, {nameKey, name}});
}

Result<AppMonitorUpdate, SerializationError> AppMonitorUpdate::from(const QByteArray& bytes) {
    const auto decoded = PropertyListCoder::decode(bytes);
    if (!decoded) {
        return failure(decoded.error());
    }
    const auto& dictionary = decoded.value();
    const auto stateEntry = dictionary.find(stateKey);
    const auto nameEntry = dictionary.find(nameKey);
    if (stateEntry == dictionary.end() || nameEntry == dictionary.end()) {
        return failure(
            SerializationError{QStringLiteral("The text entries \"state\" and \"name\" are required")});
    }
    const auto state = stateFromText(stateEntry->second);
    if (!state) {
        return failure(SerializationError{QStringLiteral("Unknown state \"%1\"").arg(stateEntry->second)});
    }
    return AppMonitorUpdate{*state, nameEntry->second};
}

} // namespace vestril::notifier
