#pragma once

#include "Configuration/Coding/ConfigurationEnums.h"
#include "Configuration/Components/AppMonitorComponent.h"
#include "Configuration/Components/ButtonComponent.h"
#include "Configuration/Components/CarouselComponent.h"
#include "Configuration/Components/ImageComponent.h"
#include "Configuration/Components/InputComponent.h"
#include "Configuration/Components/PDFComponent.h"
#include "Configuration/Components/SpacerComponent.h"
#include "Configuration/Components/TextComponent.h"
#include "Configuration/Components/VideoComponent.h"
#include "Configuration/Components/WebComponent.h"
#include "Configuration/Keys/KindVariant.h"
#include "Foundation/PlistValue.h"

#include <array>
#include <utility>

namespace vestril::config {

// One element of a container's (or a carousel's) "Components": its "Type" names the kind, and
// the same dictionary holds that kind's keys. A kind is added as one alternative here, its item
// in a file of its own, and its identifier in kindOrder.
//
// The kind comes from "Type" (any failure: `decodingError` at the component's path listing the
// ten kinds), then the kind's item from the same dictionary, whose failures pass unchanged; it is
// written as "Type" with the kind's raw text, then the kind's keys (for an input, "InputType"
// first). item() is what the container reads (margins, border, condition); for an input, the
// input kind's own item.
class ComponentItem
    : public KindVariant<ComponentItem, ComponentItemTypeIdentifier, ComponentItemProtocol, TextComponent,
                         ImageComponent, WebComponent, ButtonComponent, SpacerComponent, AppMonitorComponent,
                         PDFComponent, VideoComponent, InputComponent, CarouselComponent> {
public:
    using TypeIdentifier = ComponentItemTypeIdentifier;
    using Text = TextComponent;
    using Image = ImageComponent;
    using Web = WebComponent;
    using Button = ButtonComponent;
    using Spacer = SpacerComponent;
    using AppMonitor = AppMonitorComponent;
    using PDF = PDFComponent;
    using Video = VideoComponent;
    using Input = InputComponent;
    using Carousel = CarouselComponent;

    // The alternatives of Kind are not in the order of the raw texts.
    static constexpr std::array kindOrder{
        TypeIdentifier::text,   TypeIdentifier::image,      TypeIdentifier::web, TypeIdentifier::button,
        TypeIdentifier::spacer, TypeIdentifier::appMonitor, TypeIdentifier::pdf, TypeIdentifier::video,
        TypeIdentifier::input,  TypeIdentifier::carousel};

    explicit ComponentItem(Kind kind) : KindVariant(std::move(kind)) {}

    // Copied, moved, destroyed, compared, decoded and encoded in ComponentItem.cpp: a list of components then
    // calls these, instead of compiling each of them over every kind wherever the list is.
    ComponentItem(const ComponentItem&);
    ComponentItem(ComponentItem&&) noexcept;
    ComponentItem& operator=(const ComponentItem&);
    ComponentItem& operator=(ComponentItem&&) noexcept;
    ~ComponentItem();
    friend bool operator==(const ComponentItem& lhs, const ComponentItem& rhs);
    static ComponentItem decode(const Decoder& decoder);
    static PlistValue encode(const ComponentItem& component, const Encoder& encoder);
};

// Compiled once, in a key-wrapper file of the model.
extern template class KeyWrapper<std::vector<ComponentItem>>;

} // namespace vestril::config
