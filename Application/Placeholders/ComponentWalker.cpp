/*
 * Walks the configuration depth first and calls the visitor synchronously, so a callback may
 * capture the caller's locals by reference.
 */
#include "Application/Placeholders/ComponentWalker.h"

#include "Configuration/Sections/Configuration.h"

namespace vestril::app {

namespace {

void visitContainer(const config::ContainerItem& container,
                    const std::function<void(const config::ComponentItem&)>& visit) {
    for (const config::ComponentItem& component : container.components->rawValue()) {
        visit(component);
    }
}

void visitSlide(const config::SlideItem& slide,
                const std::function<void(const config::ComponentItem&)>& visit) {
    for (const config::ContainerItem& container : slide.containers->rawValue()) {
        visitContainer(container, visit);
    }
}

} // namespace

void forEachComponent(const config::Configuration& configuration,
                      const std::function<void(const config::ComponentItem&)>& visit) {
    for (const config::SlideItem& slide : configuration.slides) {
        visitSlide(slide, visit);
    }
    // The section is a plain member that can be reached even when the file omits it; without the
    // flag its components would be visited too.
    if (configuration.menuBarSlideWasSpecified) {
        visitSlide(configuration.menuBarSlideSection, visit);
    }
    // The side container may be absent, so it is tested before being dereferenced.
    if (configuration.sideContainer) {
        visitContainer(configuration.sideContainer->container->rawValue(), visit);
    }
}

} // namespace vestril::app
