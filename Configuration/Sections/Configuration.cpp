/*
 * Turns the root dictionary into one Configuration, checks it as a whole and writes it back as a
 * property list. While decoding, each book goes into the session's Library or ExpressionRegistries
 * as soon as it exists, so the order of statements in decode() matters as much as the statements
 * themselves. Checks that need the complete file wait for validateAfterDecoding(), which combines
 * the finished sections with what the items left in the current DecodingContext. Encoding follows
 * the order of keys() instead, and rebuilds the books by hand.
 */
#include "Configuration/Sections/Configuration.h"

#include "Configuration/Books/Library.h"
#include "Configuration/Coding/StandardCoding.h"
#include "Configuration/Decoding/DecodingContext.h"
#include "Configuration/Decoding/ExpressionRegistries.h"
#include "Configuration/Variables/ExpressionError.h"

#include <memory>
#include <set>
#include <stdexcept>
#include <utility>

namespace vestril::config {

namespace {

// One spelling shared by keys(), decode(), encode() and the errors of validateSlides().
const ConfigCodingKey slidesKey("Slides");
const ConfigCodingKey menuBarSlideKey("MenuBarSlide");
const ConfigCodingKey sideContainerKey("SideContainer");
const ConfigCodingKey conditionsKey("Conditions");
const ConfigCodingKey colorStylesKey("ColorStyles");
const ConfigCodingKey fontStylesKey("FontStyles");
const ConfigCodingKey actionSetsKey("ActionSets");

// The value of an optional top-level key, or the section's default when the file has none.
template <class T> T decodeOrDefault(const KeyedDecodingContainer& container, const ConfigCodingKey& key) {
    if (auto value = container.decodeIfPresentWithTypeMessage<T>(key)) {
        return std::move(*value);
    }
    // The defaults of the fields apply here even to keys marked required: without "General" the
    // section simply has an empty variables book, while a "General" that is given must contain
    // "Variables".
    return T();
}

// Every model under its name, whole. Written here because a book has no encoding of its own.
template <class Model> PlistValue encodeBook(const Book<Model>& book, const CodingPath& path) {
    // The container starts at the book's own path, so each model is encoded at that path followed
    // by its name.
    KeyedEncodingContainer container(path);
    for (const auto& [name, model] : book.models()) {
        container.encode(model, ConfigCodingKey(name));
    }
    return container.value();
}

} // namespace

// This is the written order, not the decoding order: "FontStyles" stands before "ColorStyles"
// here, but decode() must take the colours first. A new top-level key needs an entry here as well
// as a line in decode() and encode().
const std::vector<ConfigCodingKey>& Configuration::keys() {
    static const std::vector<ConfigCodingKey> keys{AdminSection::sectionKey(),
                                                   InputSection::sectionKey(),
                                                   fontStylesKey,
                                                   colorStylesKey,
                                                   NavigationSection::sectionKey(),
                                                   AppTerminationSection::sectionKey(),
                                                   GeneralSection::sectionKey(),
                                                   WindowSection::sectionKey(),
                                                   slidesKey,
                                                   menuBarSlideKey,
                                                   sideContainerKey,
                                                   conditionsKey,
                                                   MonitoringSection::sectionKey(),
                                                   APIRequestsSection::sectionKey(),
                                                   actionSetsKey};
    return keys;
}

Configuration Configuration::decode(const Decoder& decoder) {
    DecodingContext* context = DecodingContext::current();
    // A missing session is a mistake of the caller, not of the file, hence a logic_error and no
    // ConfigurationError.
    if (!context) {
        throw std::logic_error("the configuration decodes inside a decoding session");
    }
    // Starts empty so that the last loop of validateAfterDecoding() sees only the placeholders
    // recorded by this decoding.
    context->populatableRecords = VariablesRecords();
    Configuration configuration;
    const KeyedDecodingContainer container = decoder.keyedContainer();

    configuration.colorStyles =
        *Library::store(Library::colorStyles, decodeOrDefault<Book<ColorItem>>(container, colorStylesKey));
    // Font styles may name the colour styles stored above.
    configuration.fontStyles =
        *Library::store(Library::fontStyles, decodeOrDefault<Book<FontItem>>(container, fontStylesKey));

    configuration.general = decodeOrDefault<GeneralSection>(container, GeneralSection::sectionKey());
    // Has to precede every key whose items may declare variables. The session's variables book
    // must hold the named ones too, because validateAfterDecoding() replaces this section's book
    // with it.
    ExpressionRegistries::setVariables(configuration.general.variables->rawValue());

    configuration.conditions = decodeOrDefault<ConditionsBook>(container, conditionsKey);
    ExpressionRegistries::setConditions(configuration.conditions);

    configuration.apiRequests =
        decodeOrDefault<APIRequestsSection>(container, APIRequestsSection::sectionKey());
    // Stored before the slides and action sets decode, since their send-request actions may give a
    // model's name.
    Library::store(Library::apiRequests, configuration.apiRequests.models->rawValue());

    configuration.admin = decodeOrDefault<AdminSection>(container, AdminSection::sectionKey());
    configuration.input = decodeOrDefault<InputSection>(container, InputSection::sectionKey());
    configuration.navigation = decodeOrDefault<NavigationSection>(container, NavigationSection::sectionKey());
    configuration.appTermination =
        decodeOrDefault<AppTerminationSection>(container, AppTerminationSection::sectionKey());
    // The one key read without a fallback: a file lacking it fails here, before any slide is
    // decoded.
    configuration.window = container.decodeWithTypeMessage<WindowSection>(WindowSection::sectionKey());

    // Kept apart from the value, because a missing key and an empty array both end up as an empty
    // vector.
    configuration.slidesWereSpecified = container.contains(slidesKey);
    // Counts the raw entries, as the decoded vector does not exist yet: with three entries the
    // count is 3 while the first slide decodes. A value that is no array leaves the count alone
    // and is left to the typed decoding below.
    if (const PlistValue* slides = container.dictionary().find(slidesKey.stringValue());
        slides && slides->asArray()) {
        context->slidesCount = slides->asArray()->size();
    }
    configuration.slides = decodeOrDefault<std::vector<SlideItem>>(container, slidesKey);
    configuration.menuBarSlideWasSpecified = container.contains(menuBarSlideKey);
    configuration.menuBarSlideSection = decodeOrDefault<SlideItem>(container, menuBarSlideKey);
    configuration.monitoring = decodeOrDefault<MonitoringSection>(container, MonitoringSection::sectionKey());
    configuration.sideContainer =
        container.decodeIfPresentWithTypeMessage<SideContainerSection>(sideContainerKey);
    configuration.actionSets = decodeOrDefault<std::vector<TriggeredActionSetItem>>(container, actionSetsKey);

    // Must run before the session ends, since it reads the records and variables of the context.
    configuration.validateAfterDecoding();
    return configuration;
}

PlistValue Configuration::encode(const Configuration& configuration, const Encoder& encoder) {
    KeyedEncodingContainer container(encoder.codingPath());
    // Books are encoded outside the container, so their full path has to be built here.
    const auto pathOf = [&](const ConfigCodingKey& key) { return appendingKey(encoder.codingPath(), key); };
    container.encode(configuration.admin, AdminSection::sectionKey());
    container.encode(configuration.input, InputSection::sectionKey());
    container.encodePlistValue(encodeBook(configuration.fontStyles, pathOf(fontStylesKey)), fontStylesKey);
    container.encodePlistValue(encodeBook(configuration.colorStyles, pathOf(colorStylesKey)), colorStylesKey);
    container.encode(configuration.navigation, NavigationSection::sectionKey());
    container.encode(configuration.appTermination, AppTerminationSection::sectionKey());
    container.encode(configuration.general, GeneralSection::sectionKey());
    container.encode(configuration.window, WindowSection::sectionKey());
    container.encode(configuration.slides, slidesKey);
    container.encode(configuration.menuBarSlideSection, menuBarSlideKey);
    container.encode(configuration.sideContainer, sideContainerKey);
    container.encode(configuration.conditions, conditionsKey);
    container.encode(configuration.monitoring, MonitoringSection::sectionKey());

    const ConfigCodingKey requestsKey = APIRequestsSection::sectionKey();
    // A copy, so that "Models" can be replaced in it. The dereference relies on a section encoding
    // as a dictionary.
    PlistDictionary requests = *encodeValue(configuration.apiRequests, pathOf(requestsKey)).asDictionary();
    const auto& models = configuration.apiRequests.models;
    // Only a value that was set is written out; insertOrAssign replaces whatever the section's own
    // encoding put under that key.
    if (models->valueWasSet()) {
        requests.insertOrAssign(
            models->keyName(),
            encodeBook(models->rawValue(), appendingKey(pathOf(requestsKey), models->name())));
    }
    container.encodePlistValue(PlistValue(std::move(requests)), requestsKey);

    container.encode(configuration.actionSets, actionSetsKey);
    return container.value();
}

void Configuration::validateAfterDecoding() {
    DecodingContext* context = DecodingContext::current();
    if (!context) {
        throw std::logic_error("the configuration is checked inside a decoding session");
    }
    validateSlides();
    // The variables the items declared become the records of the general book; the context takes
    // the completed book back below.
    general.variables->setValue(std::move(*context->variables));
    // The move above may have emptied the context's variables book, so nothing may read it until
    // it is assigned again below. That assignment also brings in the placeholders registered by
    // the general section's check.
    const ExpressionModels namedConditions = conditions.protocolModels();
    const RegisteredExpressionBooks books =
        general.validateAfterDecoding({GeneralSection::sectionKey()}, namedConditions);
    *context->variables = general.variables->rawValue();
    conditions.validate({conditionsKey}, books);

    // A placeholder may name a named or a declared variable: what a condition may use besides
    // the named conditions.
    const RegisteredNames definedNames = books.conditionOperandNames();
    for (const auto& record : context->populatableRecords.records) {
        // Gathered per record, so one error names all the undefined names of that record, each
        // once: uses of A, B and B with only A defined report B. The first such record ends the
        // check, and later ones go unreported.
        std::set<std::string> undefined;
        for (const std::string& name : record.variables) {
            if (!definedNames.contains(name)) {
                undefined.insert(name);
            }
        }
        if (!undefined.empty()) {
            throw ExpressionError::undefined(std::move(undefined), record.codingPath);
        }
    }
}

void Configuration::validateSlides() const {
    if (window.onScreen->rawValue() == WindowSection::OnScreen::menuBar) {
        // The flag is tested because an absent slide decodes to a default SlideItem, which looks
        // like a value.
        if (!menuBarSlideWasSpecified) {
            throw ConfigurationError::custom(
                menuBarSlideKey.stringValue(),
                "The 'MenuBarSlide' should be specified when 'Window.OnScreen' is set to 'MenuBar'.");
        }
    } else if (slides.empty()) {
        throw ConfigurationError::custom(slidesKey.stringValue(),
                                         "The 'Slides' configuration array should be specified and cannot be "
                                         "empty when 'Window.OnScreen' is "
                                         "set to 'Simple', 'BlurredBackground', or 'Fullscreen'.");
    }
}

} // namespace vestril::config
