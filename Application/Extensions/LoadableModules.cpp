#include "Application/Extensions/LoadableModules.h"

#include "Application/Logging/Log.h"

#include <dlfcn.h>
#include <sys/auxv.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace vestril::app {

namespace {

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

} // namespace

std::string applicationModulePath(std::string_view name) {
    const std::string folder =
        runsFromBuildFolder() ? VESTRIL_BUILD_MODULE_FOLDER : VESTRIL_INSTALLED_MODULE_FOLDER;
    return folder + "/libvestril-" + std::string(name) + ".so";
}

bool loadAndRegisterApplicationModule(std::string_view name, std::string_view what) {
    const std::string path = applicationModulePath(name);
    // Kept for the process's life: what it registers may outlive any user of it.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = ::dlerror();
        log().error("The " + std::string(what) + " cannot be loaded from '" + path +
                    "': " + (reason ? reason : "unknown error"));
        return false;
    }
    std::string entry = "vestril_" + std::string(name) + "_register";
    std::replace(entry.begin(), entry.end(), '-', '_');
    auto* registerContent = reinterpret_cast<void (*)()>(::dlsym(handle, entry.c_str()));
    if (!registerContent) {
        log().error("The module '" + path + "' has no entry " + entry);
        return false;
    }
    registerContent();
    return true;
}

} // namespace vestril::app
