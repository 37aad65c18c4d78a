#pragma once

#include "Configuration/Components/ChoiceInput.h"
#include "Configuration/Components/ListInputValidation.h"

#include <string>

namespace vestril::config {

// A pop-up list ("InputType" "List"); its variable holds the text of the picked item. It declares
// its "Variable" as soon as that key is read.
struct ListInput : ChoiceInput<ListInput, ListInputValidation> {
    VESTRIL_KIND_MEMBERS_ELSEWHERE(ListInput);

    using ValidationItem = ListInputValidation;

    static std::string simpleTypeName() { return "List"; }
};

} // namespace vestril::config
