#include "Application/Components/Inputs/InputComponentViewFactory.h"

#include "Application/Components/Inputs/CheckboxesInputComponentView.h"
#include "Application/Components/Inputs/ListInputComponentView.h"
#include "Application/Components/Inputs/SecureTextInputComponentView.h"
#include "Application/Components/Inputs/TextInputComponentView.h"
#include "Configuration/Components/InputComponent.h"

namespace vestril::app {

namespace {

template <class View, class Item> std::unique_ptr<ComponentView> loadedInput(const Item& item) {
    auto view = std::make_unique<View>(item);
    view->load();
    return view;
}

} // namespace

std::unique_ptr<ComponentView> makeInputComponentView(const config::InputComponent& input) {
    return std::visit(
        [](const auto& item) -> std::unique_ptr<ComponentView> {
            using Item = std::decay_t<decltype(item)>;
            if constexpr (std::is_same_v<Item, config::TextInput>) {
                return loadedInput<ComponentViews::Input::Text>(item);
            } else if constexpr (std::is_same_v<Item, config::SecureTextInput>) {
                return loadedInput<ComponentViews::Input::SecureText>(item);
            } else if constexpr (std::is_same_v<Item, config::ListInput>) {
                return loadedInput<ComponentViews::Input::List>(item);
            } else {
                return loadedInput<ComponentViews::Input::Checkboxes>(item);
            }
        },
        input.kind());
}

} // namespace vestril::app
