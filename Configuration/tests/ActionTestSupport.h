#pragma once

// Decoding the sections of actions, monitors and API requests as the root configuration decodes
// them: inside one decoding session, the API request models stored in the library before anything
// that may name them, the number of "Slides" known before any action, then "Monitoring" and
// "ActionSets". What a test needs of the session (the declared variables) is read before it ends.

#include "Configuration/Actions/ActionItem.h"
#include "Configuration/Actions/ActionSetItem.h"
#include "Configuration/Books/Library.h"
#include "Configuration/Decoding/DecodingSession.h"
#include "Configuration/Decoding/ExpressionRegistries.h"
#include "Configuration/Sections/APIRequestsSection.h"
#include "Configuration/Sections/MonitoringSection.h"
#include "Configuration/Variables/ExpressionsBook.h"
#include "Foundation/tests/CaseNames.h"
#include "KeyTestSupport.h"

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vestril::config::test {

// A property-list value on one line (its XML body without the document around it), for the
// parameters of table tests.
inline std::string oneLine(const PlistValue& value) {
    const std::string xml = xmlOf(value);
    const std::string open = "<plist version=\"1.0\">";
    const std::size_t begin = xml.find(open);
    const std::size_t end = xml.rfind("</plist>");
    const std::string body = begin == std::string::npos || end == std::string::npos
                                 ? xml
                                 : xml.substr(begin + open.size(), end - begin - open.size());
    // Only the layout between elements goes; a line break inside a text stays.
    std::string compact;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const bool layout =
            body[i] == '\t' ||
            (body[i] == '\n' && (i + 1 == body.size() || body[i + 1] == '\t' || body[i + 1] == '<'));
        if (!layout) {
            compact += body[i];
        }
    }
    return compact;
}

// A property-list value as the parameter of a table test.
struct PlistParam {
    PlistParam(PlistValue plist) : value(std::move(plist)) {}
    PlistValue value;
    friend void PrintTo(const PlistParam& param, std::ostream* out) { *out << oneLine(param.value); }
};

// Table rows are named by their descriptions.
using testsupport::rowName;

// A variable an item declared, with the path of the dictionary that declared it.
struct Declared {
    std::string name;
    std::string path;

    friend bool operator==(const Declared&, const Declared&) = default;
    friend void PrintTo(const Declared& declared, std::ostream* out) {
        *out << declared.name << " at '" << declared.path << "'";
    }
};

// The root keys this test support decodes, and what the decoding left in its session.
struct MiniRoot {
    std::optional<APIRequestsSection> apiRequests;
    std::optional<std::vector<SlideItem>> slides;
    std::optional<MonitoringSection> monitoring;
    std::optional<std::vector<TriggeredActionSetItem>> actionSets;
    std::vector<Declared> declared;
    // The placeholder names of every populatable value, with the path of its dictionary.
    std::set<VariablesRecords::Record> placeholderRecords;
};

// Decodes "APIRequests", counts "Slides" and then decodes them, then "Monitoring" and
// "ActionSets", in the root's order and with its typed decoding.
inline MiniRoot decodeMiniRoot(const PlistValue& root) {
    DecodingSession session;
    const KeyedDecodingContainer container(root, {});
    MiniRoot decoded;
    decoded.apiRequests = container.decodeIfPresentWithTypeMessage<APIRequestsSection>("APIRequests");
    if (decoded.apiRequests) {
        Library::store(Library::apiRequests, decoded.apiRequests->models->rawValue());
    }
    if (const PlistValue* slides = root.asDictionary()->find("Slides")) {
        session.context().slidesCount = slides->asArray() ? slides->asArray()->size() : 0;
    }
    decoded.slides = container.decodeIfPresentWithTypeMessage<std::vector<SlideItem>>("Slides");
    decoded.monitoring = container.decodeIfPresentWithTypeMessage<MonitoringSection>("Monitoring");
    decoded.actionSets =
        container.decodeIfPresentWithTypeMessage<std::vector<TriggeredActionSetItem>>("ActionSets");
    for (const auto& record : ExpressionRegistries::variables().registeredExpressions()) {
        decoded.declared.push_back({record.expression, record.codingPath});
    }
    decoded.placeholderRecords = session.context().populatableRecords.records;
    return decoded;
}

// The message the root would show for the file.
inline std::string miniRootErrorOf(const PlistValue& root) {
    return configurationErrorOf([&] { decodeMiniRoot(root); });
}

// A parallel set started at launch, holding the actions.
inline PlistValue actionSetOf(std::initializer_list<PlistValue> actions) {
    return dictionaryOf(
        {{"Type", "Parallel"}, {"Actions", arrayOf(actions)}, {"Triggers", arrayOf({"Launch"})}});
}

// A file whose first action set holds the actions (ActionSets[0].Actions[n]), with that many slides.
inline PlistValue rootWithActions(std::initializer_list<PlistValue> actions, std::size_t slidesCount = 0) {
    std::vector<PlistValue> slides(slidesCount, dictionaryOf({{"Containers", arrayOf({})}}));
    return dictionaryOf({{"Slides", PlistValue(slides)}, {"ActionSets", arrayOf({actionSetOf(actions)})}});
}

// The one action of such a file.
inline ActionItem decodeAction(const PlistValue& action, std::size_t slidesCount = 0) {
    return decodeMiniRoot(rootWithActions({action}, slidesCount)).actionSets->at(0).actions->rawValue().at(0);
}

// The message the root would show for the second action of the first set, after a valid "Log".
inline std::string secondActionErrorOf(const PlistValue& action, std::size_t slidesCount = 0) {
    const PlistValue log = dictionaryOf({{"Type", "Log"}, {"Message", "first"}});
    return miniRootErrorOf(rootWithActions({log, action}, slidesCount));
}

inline const std::string secondActionPath = "ActionSets[0].Actions[1]";

} // namespace vestril::config::test
