/*
 * Finds the makers of what lives in loadable modules, and decides how web pages are drawn. A
 * lookup returns a maker already registered, else tries the module once; the module registers its
 * maker during that load, and the lookup then reads it again. The makers and flags are
 * process-wide state without locks, so registration and lookup belong on one thread.
 */
#include "Application/Components/ComponentViewModules.h"
#include "Application/Components/Media/VideoPlayback.h"

#include "Application/Extensions/LoadableModules.h"
#include "Platform/X11/DirectRendering.h"

#include <QGuiApplication>

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

namespace vestril::app {

namespace {

struct ModuleState {
    ComponentViewMaker maker = nullptr;
    bool tried = false;
};

// Has to match the number of ComponentModule values, which index the table directly; a fourth kind
// without a fourth slot would reach past the end.
constexpr std::size_t moduleCount = 3;
// The GPU composition marker's module.
constexpr std::string_view gpuModuleName = "gpu";

GpuCompositionMarkerMaker gpuCompositionMarkerMaker = nullptr;
VideoPlaybackMaker registeredVideoPlaybackMaker = nullptr;

std::array<ModuleState, moduleCount>& states() {
    static std::array<ModuleState, moduleCount> table;
    return table;
}

std::string_view moduleName(ComponentModule module) {
    switch (module) {
    case ComponentModule::web:
        return "web";
    case ComponentModule::pdf:
        return "pdf";
    case ComponentModule::video:
        return "video";
    }
    return "";
}

// The module of the kind's views ("web" -> "libvestril-web-views.so").
std::string moduleFile(std::string_view name) {
    return std::string(name) + "-views";
}

void loadModule(std::string_view name) {
    loadAndRegisterApplicationModule(moduleFile(name), std::string(name) + " views");
}

// Mesa's switch for drawing OpenGL on the CPU even with a GPU, read as Mesa reads it.
bool mesaAskedForSoftware() {
    const QByteArray value = qgetenv("LIBGL_ALWAYS_SOFTWARE").toLower();
    return value == "1" || value == "true" || value == "y" || value == "yes";
}

} // namespace

bool webPagesDrawnOnTheCpu() {
    static const bool onTheCpu = [] {
        // Qt's own choice of renderer, when given, holds.
        const QByteArray asked = qgetenv("QT_QUICK_BACKEND");
        // Any non-empty value other than "software" means the GPU path; an empty one counts as
        // unset here, whereas the next variable counts even when empty.
        if (!asked.isEmpty()) {
            return asked == "software";
        }
        if (qEnvironmentVariableIsSet("QSG_RHI_BACKEND")) {
            return false;
        }
        const auto* x11 =
            qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        // There is no application object yet, or the platform is not X11, such as Wayland. The
        // answer is kept for good, so too early a call fixes it at false.
        if (x11 == nullptr) {
            return false;
        }
        return mesaAskedForSoftware() || !platform::x11::serverOffersDirectRendering(x11->connection());
    }();
    return onTheCpu;
}

std::string componentModulePath(ComponentModule module) {
    return applicationModulePath(moduleFile(moduleName(module)));
}

void registerComponentViewMaker(ComponentModule module, ComponentViewMaker maker) {
    states()[static_cast<std::size_t>(module)].maker = maker;
}

void registerGpuCompositionMarkerMaker(GpuCompositionMarkerMaker maker) {
    gpuCompositionMarkerMaker = maker;
}

QWidget* makeGpuCompositionMarker(QWidget* parent) {
    static bool tried = false;
    // The flag is set only when no maker is registered, and before loading, so a failed load is
    // not repeated.
    if (!gpuCompositionMarkerMaker && !std::exchange(tried, true)) {
        loadModule(gpuModuleName);
    }
    return gpuCompositionMarkerMaker ? gpuCompositionMarkerMaker(parent) : nullptr;
}

void registerVideoPlaybackMaker(VideoPlaybackMaker maker) {
    registeredVideoPlaybackMaker = maker;
}

VideoPlaybackMaker videoPlaybackMaker() {
    // The tried flag is shared with componentViewMaker() for video, but the player's maker is kept
    // apart from the slot's own.
    auto& state = states()[static_cast<std::size_t>(ComponentModule::video)];
    if (!registeredVideoPlaybackMaker && !state.tried) {
        state.tried = true;
        loadModule(moduleName(ComponentModule::video));
    }
    return registeredVideoPlaybackMaker;
}

ComponentViewMaker componentViewMaker(ComponentModule module) {
    // A reference, not a copy: registration during the load writes the maker into this slot, and
    // the return below must see it.
    auto& state = states()[static_cast<std::size_t>(module)];
    if (!state.maker && !state.tried) {
        state.tried = true;
        loadModule(moduleName(module));
    }
    return state.maker;
}

} // namespace vestril::app
