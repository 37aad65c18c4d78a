#include "Configuration/Components/ComponentItem.h"

#include "Configuration/Coding/Decoder.h"
#include "Configuration/Keys/TypeIdentifier.h"

#include <array>
#include <stdexcept>
#include <type_traits>

namespace vestril::config {

std::shared_ptr<KeyWrapper<std::vector<ComponentItem>>> makeComponentsKeyWrapper() {
    return std::make_shared<KeyWrapper<std::vector<ComponentItem>>>("Components", std::vector<ComponentItem>(),
                                                                    RequirementType::required);
}

const ComponentItemProtocol& ComponentItem::item() const {
    return std::visit(
        [](const auto& component) -> const ComponentItemProtocol& {
            if constexpr (std::is_same_v<std::decay_t<decltype(component)>, InputComponent>) {
                return component.item();
            } else {
                return component;
            }
        },
        m_kind);
}

ComponentItem::TypeIdentifier ComponentItem::type() const {
    // The alternatives of Kind are not in the order of the raw texts.
    static constexpr std::array<TypeIdentifier, std::variant_size_v<Kind>> kindTypes{
        TypeIdentifier::text,   TypeIdentifier::image,      TypeIdentifier::web, TypeIdentifier::button,
        TypeIdentifier::spacer, TypeIdentifier::appMonitor, TypeIdentifier::pdf, TypeIdentifier::video,
        TypeIdentifier::input,  TypeIdentifier::carousel};
    return kindTypes.at(m_kind.index());
}

ComponentItem ComponentItem::decode(const Decoder& decoder) {
    switch (decodeTypeIdentifier<TypeIdentifier>(decoder.keyedContainer())) {
    case TypeIdentifier::text:
        return ComponentItem(TextComponent::decode(decoder));
    case TypeIdentifier::image:
        return ComponentItem(ImageComponent::decode(decoder));
    case TypeIdentifier::button:
        return ComponentItem(ButtonComponent::decode(decoder));
    case TypeIdentifier::web:
        return ComponentItem(WebComponent::decode(decoder));
    case TypeIdentifier::spacer:
        return ComponentItem(SpacerComponent::decode(decoder));
    case TypeIdentifier::appMonitor:
        return ComponentItem(AppMonitorComponent::decode(decoder));
    case TypeIdentifier::pdf:
        return ComponentItem(PDFComponent::decode(decoder));
    case TypeIdentifier::video:
        return ComponentItem(VideoComponent::decode(decoder));
    case TypeIdentifier::input:
        return ComponentItem(InputComponent::decode(decoder));
    case TypeIdentifier::carousel:
        return ComponentItem(CarouselComponent::decode(decoder));
    }
    throw std::logic_error("unknown component kind");
}

PlistValue ComponentItem::encode(const ComponentItem& component, const Encoder& encoder) {
    return encodeTypeIdentifier(component.type(), encodeKind(component.m_kind, encoder));
}

} // namespace vestril::config
