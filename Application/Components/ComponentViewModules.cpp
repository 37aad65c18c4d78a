#include "Application/Components/ComponentViewModules.h"

#include "Application/Logging/Log.h"

#include <dlfcn.h>
#include <sys/auxv.h>

#include <array>
#include <cstddef>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

namespace vestril::app {

namespace {

struct ModuleState {
    ComponentViewMaker maker = nullptr;
    bool tried = false;
};

constexpr std::size_t moduleCount = 3;
// The GPU composition marker's module.
constexpr std::string_view gpuModuleName = "gpu";

GpuCompositionMarkerMaker gpuCompositionMarkerMaker = nullptr;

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

// Whether this process runs a program of the build folder, and may load that folder's modules. A
// process started set-group-ID never does: what it maps must not depend on where its caller put it.
bool runsFromBuildFolder() {
    if (::getauxval(AT_SECURE) != 0) {
        return false;
    }
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return false;
    }
    const std::filesystem::path build(VESTRIL_BUILD_FOLDER);
    const auto relative = program.lexically_relative(build);
    return !relative.empty() && *relative.begin() != "..";
}

std::string modulePath(std::string_view name) {
    const std::string folder =
        runsFromBuildFolder() ? VESTRIL_BUILD_MODULE_FOLDER : VESTRIL_INSTALLED_MODULE_FOLDER;
    return folder + "/libvestril-" + std::string(name) + "-views.so";
}

// Loads the module and has it register what it holds; logs why it cannot.
void loadModule(std::string_view name) {
    const std::string path = modulePath(name);
    // Kept for the process's life: its views and their Qt types may outlive any one of them.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = ::dlerror();
        log().error("The " + std::string(name) + " views cannot be loaded from '" + path +
                    "': " + (reason ? reason : "unknown error"));
        return;
    }
    const std::string entry = "vestril_" + std::string(name) + "_views_register";
    auto* registerViews = reinterpret_cast<void (*)()>(::dlsym(handle, entry.c_str()));
    if (!registerViews) {
        log().error("The module '" + path + "' has no entry " + entry);
        return;
    }
    registerViews();
}

} // namespace

std::string componentModulePath(ComponentModule module) {
    return modulePath(moduleName(module));
}

void registerComponentViewMaker(ComponentModule module, ComponentViewMaker maker) {
    states()[static_cast<std::size_t>(module)].maker = maker;
}

void registerGpuCompositionMarkerMaker(GpuCompositionMarkerMaker maker) {
    gpuCompositionMarkerMaker = maker;
}

QWidget* makeGpuCompositionMarker(QWidget* parent) {
    static bool tried = false;
    if (!gpuCompositionMarkerMaker && !std::exchange(tried, true)) {
        loadModule(gpuModuleName);
    }
    return gpuCompositionMarkerMaker ? gpuCompositionMarkerMaker(parent) : nullptr;
}

ComponentViewMaker componentViewMaker(ComponentModule module) {
    auto& state = states()[static_cast<std::size_t>(module)];
    if (!state.maker && !state.tried) {
        state.tried = true;
        loadModule(moduleName(module));
    }
    return state.maker;
}

} // namespace vestril::app
