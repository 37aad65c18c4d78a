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
using ConditionsBook = ExpressionsBook<ConditionExpression>;
using VariablesBook = ExpressionsBook<std::string>;
std::shared_ptr<ConditionsBook> makeConditionsBook();
std::shared_ptr<VariablesBook> makeVariablesBook();

// The registries that one decoding of the configuration fills. A decoding writes into a context of
// its own (DecodingSession), current on the decoding's thread while it runs and never shared with
// another decoding; once the whole file has decoded, the loaded configuration takes the context
// with it (LoadedConfiguration). Nothing of it is published process-wide: two decodings, side by
// side or one after the other, never see each other's registries.
class DecodingContext {
public:
    // One record per decoded populatable value.
    VariablesRecords populatableRecords;

    // The colour styles, font styles and API request models, stored by the root decoding and read
    // through Library when an inheritable key is created.
    BookShelf modelBooks;

    // The conditions book: the root's named conditions, then the records of the item conditions.
    std::shared_ptr<ConditionsBook> conditions = makeConditionsBook();
    // The general variables book: the named variables, then the records of the variables that
    // items declare.
    std::shared_ptr<VariablesBook> variables = makeVariablesBook();

    // The number of entries of the root "Slides" array of the file being decoded, set before the
    // slides themselves decode, so that a slide navigation anywhere in the file is checked
    // against the slides of that same file.
    std::size_t slidesCount = 0;

    // The context of the decoding running on this thread, or null when none runs.
    static DecodingContext* current();

private:
    friend class DecodingSession;
    // The context of the session that runs on this thread.
    static std::shared_ptr<DecodingContext>& currentSlot();
};

} // namespace vestril::config
