#pragma once

#include "Application/Components/ComponentView.h"

#include <memory>

namespace vestril::config {
class InputComponent;
}

namespace vestril::app {

class CurrentConfiguration;

// The loaded view of an input, of its "InputType".
std::unique_ptr<ComponentView> makeInputComponentView(const config::InputComponent& input,
                                                      const CurrentConfiguration& configuration);

} // namespace vestril::app
