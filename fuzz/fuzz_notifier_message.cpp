// Arbitrary bytes as the package of a notifier message, decoded as each message type the way an
// observer decodes it. Decoding either gives a message or fails with a text; a message that
// decodes writes back to bytes that decode to the same message (unless it holds a null
// character, which a property-list text cannot carry and which writing refuses).
#include "Notifier/AppMonitorUpdate.h"
#include "Notifier/CustomTrigger.h"
#include "Notifier/PropertyListCoder.h"

#include <QByteArray>
#include <QChar>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace vestril::notifier;

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

template <class Message> void roundTrip(const QByteArray& bytes) {
    const auto message = Message::from(bytes);
    if (!message) {
        check(!message.error().message.isEmpty());
        return;
    }
    const auto written = message.value().data();
    if (!written) {
        check(message.value().name.contains(QChar(u'\0')));
        return;
    }
    const auto again = Message::from(written.value());
    check(again && again.value() == message.value());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto dictionary = PropertyListCoder::decode(bytes);
    check(dictionary || !dictionary.error().message.isEmpty());
    roundTrip<AppMonitorUpdate>(bytes);
    roundTrip<CustomTrigger>(bytes);
    return 0;
}
