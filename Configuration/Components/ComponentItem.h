#pragma once

#include "Configuration/Coding/ConfigurationEnums.h"
#include "Configuration/Coding/PlistValue.h"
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

#include <utility>
#include <variant>

namespace vestril::config {

class Decoder;
class Encoder;

// One element of a container's (or a carousel's) "Components": its "Type" names the kind, and
// the same dictionary holds that kind's keys. A kind is added as one alternative here, its item
// in a file of its own, and one case in decode().
class ComponentItem {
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

    using Kind = std::variant<TextComponent, ImageComponent, WebComponent, ButtonComponent, SpacerComponent,
                              AppMonitorComponent, PDFComponent, VideoComponent, InputComponent, CarouselComponent>;

    explicit ComponentItem(Kind kind) : m_kind(std::move(kind)) {}

    const Kind& kind() const { return m_kind; }
    TypeIdentifier type() const;
    template <class Component> const Component* as() const { return std::get_if<Component>(&m_kind); }

    // The component's item, through which the container reads its margins, border and
    // condition; for an input, the input kind's own item.
    const ComponentItemProtocol& item() const;

    // The kind from "Type" (any failure: `decodingError` at the component's path listing the ten
    // kinds), then the kind's item from the same dictionary; its failures pass unchanged.
    static ComponentItem decode(const Decoder& decoder);
    // "Type" with the kind's raw text, then the kind's keys (for an input, "InputType" first).
    static PlistValue encode(const ComponentItem& component, const Encoder& encoder);

    friend bool operator==(const ComponentItem&, const ComponentItem&) = default;

private:
    Kind m_kind;
};

} // namespace vestril::config
