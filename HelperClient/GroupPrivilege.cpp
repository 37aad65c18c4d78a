#include "HelperClient/GroupPrivilege.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/auxv.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace vestril::commandline {
namespace {

// What the program needs of its environment: the display and the session, and the person's language,
// time zone and home. Anything else could point Qt, GTK, GIO or another library at code or settings of
// the user's choosing.
constexpr std::array<std::string_view, 12> keptNames{"DISPLAY",
                                                     "WAYLAND_DISPLAY",
                                                     "XAUTHORITY",
                                                     "XDG_RUNTIME_DIR",
                                                     "XDG_CURRENT_DESKTOP",
                                                     "DBUS_SESSION_BUS_ADDRESS",
                                                     "HOME",
                                                     "USER",
                                                     "LOGNAME",
                                                     "LANG",
                                                     "LANGUAGE",
                                                     "TZ"};
constexpr std::array<std::string_view, 2> keptPrefixes{"XDG_SESSION_", "LC_"};
constexpr const char* systemSearchPath = "/usr/local/bin:/usr/bin:/bin";

bool isKept(std::string_view name) {
    for (const std::string_view kept : keptNames) {
        if (name == kept) {
            return true;
        }
    }
    for (const std::string_view prefix : keptPrefixes) {
        if (name.size() > prefix.size() && name.starts_with(prefix)) {
            return true;
        }
    }
    return false;
}

void reduceEnvironment() {
    std::vector<std::pair<std::string, std::string>> kept;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        const auto equals = text.find('=');
        if (equals != std::string_view::npos && isKept(text.substr(0, equals))) {
            kept.emplace_back(text.substr(0, equals), text.substr(equals + 1));
        }
    }
    ::clearenv();
    for (const auto& [name, value] : kept) {
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    ::setenv("PATH", systemSearchPath, 1);
}

[[noreturn]] void refuseToRun(const char* what) {
    std::fprintf(stderr, "Vestril cannot %s; it does not run with a privilege it cannot control.\n", what);
    ::_exit(70);
}

// The raw system call changes the calling thread's credentials only; the C library's wrapper would
// change those of every thread, and a process started by another thread meanwhile would inherit them.
bool setEffectiveGroupOfThisThread(gid_t group) {
    return ::syscall(SYS_setresgid, static_cast<gid_t>(-1), group, static_cast<gid_t>(-1)) == 0;
}

} // namespace

bool runsWithSetGroupIdPrivilege() {
    return ::getauxval(AT_SECURE) != 0;
}

void setGroupPrivilegeAside() {
    if (!runsWithSetGroupIdPrivilege()) {
        return;
    }
    reduceEnvironment();
    // Never meant to be set-user-ID: any such privilege is given up for good.
    const uid_t user = ::getuid();
    if (::geteuid() != user && ::setresuid(user, user, user) != 0) {
        refuseToRun("give up its set-user-ID privilege");
    }
    const gid_t real = ::getgid();
    if (::setresgid(real, real, ::getegid()) != 0 || ::getegid() != real) {
        refuseToRun("set its group aside");
    }
}

HeldClientGroup::HeldClientGroup() {
    gid_t real = 0;
    gid_t effective = 0;
    gid_t saved = 0;
    if (!runsWithSetGroupIdPrivilege() || ::getresgid(&real, &effective, &saved) != 0 || saved == effective) {
        return;
    }
    m_previous = effective;
    m_raised = setEffectiveGroupOfThisThread(saved);
}

HeldClientGroup::~HeldClientGroup() {
    if (m_raised && !setEffectiveGroupOfThisThread(static_cast<gid_t>(m_previous))) {
        refuseToRun("set its group aside again");
    }
}

} // namespace vestril::commandline
