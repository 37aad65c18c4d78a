#include "Configuration/Components/ComponentItem.h"

namespace vestril::config {

MadeKeyWrapper<KeyWrapper<std::vector<ComponentItem>>> makeComponentsKeyWrapper() {
    return {std::make_unique<KeyWrapper<std::vector<ComponentItem>>>(
        "Components", std::vector<ComponentItem>(), RequirementType::required)};
}

} // namespace vestril::config
