#include "Configuration/Components/ComponentItem.h"

namespace vestril::config {

std::shared_ptr<KeyWrapper<std::vector<ComponentItem>>> makeComponentsKeyWrapper() {
    return std::make_shared<KeyWrapper<std::vector<ComponentItem>>>(
        "Components", std::vector<ComponentItem>(), RequirementType::required);
}

} // namespace vestril::config
