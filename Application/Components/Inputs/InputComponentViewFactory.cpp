/*
 * Turns a configured input into the view for its kind and returns it loaded, owned by the caller.
 * The kind is chosen at compile time for each alternative of the variant, so no type tag is
 * compared at run time.
 */
#include "Application/Components/Inputs/InputComponentViewFactory.h"

#include "Application/Components/Inputs/CheckboxesInputComponentView.h"
#include "Application/Components/Inputs/ListInputComponentView.h"
#include "Application/Components/Inputs/SecureTextInputComponentView.h"
#include "Application/Components/Inputs/TextInputComponentView.h"
#include "Configuration/Components/InputComponent.h"

namespace vestril::app {

namespace {

// Loading waits until the view is fully constructed, because a virtual call from a base
// constructor would not reach the overrides of the concrete view.
template <class View, class Item>
std::unique_ptr<ComponentView> loadedInput(const Item& item, const CurrentConfiguration& configuration) {
    auto view = std::make_unique<View>(item, configuration);
    view->load();
    return view;
}

} // namespace

std::unique_ptr<ComponentView> makeInputComponentView(const config::InputComponent& input,
                                                      const CurrentConfiguration& configuration) {
    return std::visit(
        [&configuration](const auto& item) -> std::unique_ptr<ComponentView> {
            using Item = std::decay_t<decltype(item)>;
            if constexpr (std::is_same_v<Item, config::TextInput>) {
                return loadedInput<ComponentViews::Input::Text>(item, configuration);
            } else if constexpr (std::is_same_v<Item, config::SecureTextInput>) {
                return loadedInput<ComponentViews::Input::SecureText>(item, configuration);
            } else if constexpr (std::is_same_v<Item, config::ListInput>) {
                return loadedInput<ComponentViews::Input::List>(item, configuration);
            } else {
                // Every remaining alternative ends here. A kind added to the variant needs its own
                // branch above, or it is handed to the checkboxes view.
                return loadedInput<ComponentViews::Input::Checkboxes>(item, configuration);
            }
        },
        input.kind());
}

} // namespace vestril::app
