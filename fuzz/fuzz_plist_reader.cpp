// Arbitrary bytes as a property list: read them, walk the tree with the decoder the way items do,
// and write what was read back in both formats. Nothing may crash or run without bound, and what
// the writers produce must read back as the same tree. The reader's shortcut for plainly written
// XML must read what it reads as the general reader does.
#include "Configuration/Coding/Coding.h"
#include "Foundation/PlainPlistXml.h"
#include "Foundation/PlistReadError.h"
#include "Foundation/PlistReader.h"
#include "Foundation/PlistWriter.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace vestril;
using namespace vestril::config;

// Reads one key as each value type, through the typed operations; every failure must be a
// ConfigurationError with a message.
void decodeKeyEveryWay(const KeyedDecodingContainer& container, const ConfigCodingKey& key) {
    const auto attempt = [](auto decode) {
        try {
            decode();
        } catch (const ConfigurationError& error) {
            if (error.description().empty()) {
                std::abort();
            }
        }
    };
    attempt([&] { container.decodeWithTypeMessage<std::string>(key); });
    attempt([&] { container.decodeWithTypeMessage<std::int64_t>(key); });
    attempt([&] { container.decodeWithTypeMessage<int>(key); });
    attempt([&] { container.decodeWithTypeMessage<double>(key); });
    attempt([&] { container.decodeWithTypeMessage<bool>(key); });
    attempt([&] { container.decodeWithTypeMessage<PlistDate>(key); });
    attempt([&] { container.decodeWithTypeMessage<PlistData>(key); });
    attempt([&] { container.decodeWithTypeMessage<Url>(key); });
    attempt([&] { container.decodeIfPresentWithTypeMessage<std::optional<Url>>(key); });
    attempt([&] { container.decodeWithTypeMessage<std::vector<std::string>>(key); });
    attempt([&] { container.decodeWithTypeMessage<OrderedDictionary<std::string>>(key); });
}

void walk(const Decoder& decoder) {
    if (decoder.value().asDictionary()) {
        const KeyedDecodingContainer container = decoder.keyedContainer();
        for (const auto& key : container.allKeys()) {
            decodeKeyEveryWay(container, key);
            (void)codingPathDescription(key, container.codingPathText());
            walk(container.nestedDecoder(key));
        }
    } else if (decoder.value().asArray()) {
        UnkeyedDecodingContainer container = decoder.unkeyedContainer();
        while (!container.isAtEnd()) {
            walk(container.nextDecoder());
        }
    } else {
        try {
            decoder.singleValueContainer().decodeWithTypeMessage<std::string>();
        } catch (const ConfigurationError&) {
        }
        if (const std::string* text = decoder.value().asString()) {
            (void)urlFromConfigurationText(*text);
        }
    }
}

// Equal trees, dates within the tolerance: the XML form keeps whole seconds, and libplist hands
// binary dates over as whole microseconds, cut rather than rounded.
bool sameTree(const PlistValue& lhs, const PlistValue& rhs, double dateTolerance) {
    const PlistDate* leftDate = lhs.asDate();
    const PlistDate* rightDate = rhs.asDate();
    if (leftDate && rightDate) {
        return std::fabs(leftDate->secondsSinceReferenceDate - rightDate->secondsSinceReferenceDate) <=
               dateTolerance;
    }
    const auto* leftArray = lhs.asArray();
    const auto* rightArray = rhs.asArray();
    if (leftArray && rightArray) {
        if (leftArray->size() != rightArray->size()) {
            return false;
        }
        for (std::size_t i = 0; i < leftArray->size(); ++i) {
            if (!sameTree((*leftArray)[i], (*rightArray)[i], dateTolerance)) {
                return false;
            }
        }
        return true;
    }
    const auto* leftDictionary = lhs.asDictionary();
    const auto* rightDictionary = rhs.asDictionary();
    if (leftDictionary && rightDictionary) {
        if (leftDictionary->keys() != rightDictionary->keys()) {
            return false;
        }
        for (const auto& [key, value] : leftDictionary->entries()) {
            if (!sameTree(value, *rightDictionary->find(key), dateTolerance)) {
                return false;
            }
        }
        return true;
    }
    return lhs == rhs;
}

void checkRoundTrip(const PlistValue& value, std::string (*write)(const PlistValue&), double dateTolerance) {
    std::string bytes;
    try {
        bytes = write(value);
    } catch (const PlistWriteError&) {
        return;
    }
    if (!sameTree(PlistReader::read(bytes), value, dateTolerance)) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    PlistValue value;
    try {
        value = PlistReader::read(bytes);
    } catch (const PlistReadError&) {
        return 0;
    }
    // The shortcut for plainly written files gives what the general reader gives.
    if (const auto plain = readPlainPlistXml(bytes); plain && !(*plain == PlistReader::readGeneral(bytes))) {
        std::abort();
    }
    walk(Decoder(value));
    checkRoundTrip(value, &PlistWriter::toBinary, 2e-6);
    checkRoundTrip(value, &PlistWriter::toXml, 1.0);
    return 0;
}
