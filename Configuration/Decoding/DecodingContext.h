#pragma once

#include "Configuration/Books/BookShelf.h"
#include "Configuration/Decoding/VariablesRecords.h"

#include <cstddef>
#include <memory>
#include <string>

namespace vestril::config {

// The expression registries (Configuration/Decoding/ExpressionRegistries.h).
class ConditionExpression;
template <class T> class ExpressionsBook;
template <class T> class KeyWrapper;
using ConditionsBook = ExpressionsBook<ConditionExpression>;
using VariablesKeyWrapper = KeyWrapper<ExpressionsBook<std::string>>;
std::shared_ptr<ConditionsBook> makeConditionsBook();
std::shared_ptr<VariablesKeyWrapper> makeVariablesKeyWrapper();

// The registries that one decoding of the configuration fills and that the rest of the system
// reads afterwards. A decoding writes into a fresh context of its own (DecodingSession); the
// context is published only when the whole file has decoded, so a failed decoding, at start or on
// reload, leaves the published state as it was.
//
// Later parts of the model add their registries here as plain members with their start values
// (the conditions book, the general "Variables" key wrapper, the colour and font styles, the API
// requests section, the decoded slides); what writes them during a decoding reaches them through
// current(), what reads them after it through published().
class DecodingContext {
public:
    // One record per decoded populatable value.
    VariablesRecords populatableRecords;

    // The colour styles, font styles and API request models, stored by the root decoding and read
    // through Library when an inheritable key is created.
    BookShelf modelBooks;

    // The conditions book: the root's named conditions, then the records of the item conditions.
    std::shared_ptr<ConditionsBook> conditions = makeConditionsBook();
    // The general "Variables" key wrapper, whose book receives the declared variables.
    std::shared_ptr<VariablesKeyWrapper> variablesKeyWrapper = makeVariablesKeyWrapper();

    // The number of entries of the root "Slides" array of the file being decoded, set before the
    // slides themselves decode, so that a slide navigation anywhere in the file is checked
    // against the slides of that same file.
    std::size_t slidesCount = 0;

    // The context of the decoding running on this thread, or null when none runs.
    static DecodingContext* current();

    // The context of the last decoding that was published: an empty context before the first.
    // Safe from any thread; the snapshot stays valid when a later decoding is published.
    static std::shared_ptr<const DecodingContext> published();

    // The current context when a decoding runs on this thread, else the published one: what a
    // decoding step reads of the registries filled before it.
    static std::shared_ptr<const DecodingContext> active();

private:
    friend class DecodingSession;
    // The context of the session that runs on this thread.
    static std::shared_ptr<DecodingContext>& currentSlot();
    static void publish(std::shared_ptr<const DecodingContext> context);
};

} // namespace vestril::config
