// The special members of this kind of item, compiled once (VESTRIL_KIND_MEMBERS_ELSEWHERE).
#include "Configuration/Components/ListInput.h"

namespace vestril::config {

ListInput::ListInput() : ChoiceInput(VariableWrapper::singleNameTransform) {}

VESTRIL_KIND_COPIES_HERE(ListInput);

} // namespace vestril::config
