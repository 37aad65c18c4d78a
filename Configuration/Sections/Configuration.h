#pragma once

#include "Configuration/Actions/ActionItem.h"
#include "Configuration/Actions/ActionSetItem.h"
#include "Configuration/Books/Book.h"
#include "Configuration/Coding/Decoder.h"
#include "Configuration/Coding/Encoder.h"
#include "Configuration/Components/ComponentItem.h"
#include "Configuration/Items/ColorItem.h"
#include "Configuration/Items/FontItem.h"
#include "Configuration/Items/SlideItem.h"
#include "Configuration/Sections/APIRequestsSection.h"
#include "Configuration/Sections/AdminSection.h"
#include "Configuration/Sections/AppTerminationSection.h"
#include "Configuration/Sections/GeneralSection.h"
#include "Configuration/Sections/InputSection.h"
#include "Configuration/Sections/MonitoringSection.h"
#include "Configuration/Sections/NavigationSection.h"
#include "Configuration/Sections/SideContainerSection.h"
#include "Configuration/Sections/WindowSection.h"
#include "Configuration/Variables/ExpressionsBook.h"
#include "Foundation/PlistValue.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vestril::config {

// The whole configuration file: one value per top-level key. Any other top-level key is ignored.
//
// The keys decode in a fixed order, because a key fills registries of the decoding context that
// the items of later keys read while they decode: "ColorStyles" and "FontStyles" (the books that
// colour and font keys name styles in), "General" (whose "Variables" wrapper receives every
// variable an item declares), "Conditions" (the named conditions), "APIRequests" (the request
// models), then the sections, and "Slides", whose count is known before any slide decodes so
// that a slide navigation is checked against the slides of the same file. Once every key has
// decoded, validateAfterDecoding() checks the file as a whole.
//
// A decoding runs in a decoding session of its own; loadConfiguration (Loading/LoadConfiguration.h)
// runs it and hands the configuration, with everything the session gathered, to the caller as one
// immutable value (LoadedConfiguration). Nothing is published process-wide.
struct Configuration {
    // Whether the file gave "Slides" (an empty array counts) and "MenuBarSlide".
    bool slidesWereSpecified = false;
    bool menuBarSlideWasSpecified = false;

    AdminSection admin;
    InputSection input;
    Book<ColorItem> colorStyles;
    Book<FontItem> fontStyles;
    NavigationSection navigation;
    AppTerminationSection appTermination;
    GeneralSection general;
    // The file must give it.
    WindowSection window;
    std::vector<SlideItem> slides;
    SlideItem menuBarSlideSection;
    MonitoringSection monitoring;
    std::optional<SideContainerSection> sideContainer;
    // The named conditions as the file gives them; the conditions of items are recorded in the
    // decoding's conditions book only.
    ConditionsBook conditions;
    APIRequestsSection apiRequests;
    std::vector<TriggeredActionSetItem> actionSets;

    // The fifteen top-level keys, as the file writes them.
    static const std::vector<ConfigCodingKey>& keys();

    // The root decoding itself, inside the decoding session running on this thread (a
    // std::logic_error without one): every key in the fixed order, then validateAfterDecoding().
    // Throws the first failure: ConfigurationError, ExpressionError, or the decoder's
    // DecodingFailure when the top level is no dictionary.
    static Configuration decode(const Decoder& decoder);

    // Each value under its top-level key, in the order of keys(); the three books of named models
    // with every model written whole. The side container only when there is one.
    static PlistValue encode(const Configuration& configuration, const Encoder& encoder);

    // The checks once every key has decoded, in this order, the first failure thrown unchanged:
    // the slides the window's kind needs (validateSlides), the general section's check (the
    // variables the items declared stored in its book, the built-in placeholders registered, the
    // named variables checked), the named conditions, and every ${name} recorded while the file
    // decoded. Runs inside the decoding session.
    void validateAfterDecoding();
    // "Slides" must not be empty in a regular, blurred or full-screen window; "MenuBarSlide" must
    // be given for a menu-bar window. `custom` at "Slides" or "MenuBarSlide".
    void validateSlides() const;
};

} // namespace vestril::config
