#pragma once

// The application is installed set-group-ID to the group that the helper admits. The group is its
// credential towards the helper and nothing else: it is set aside at start and held only by the thread
// that connects to the helper, for the time of connect(), so that nothing the program starts inherits it.
namespace vestril::commandline {

// True when this program was started with more privilege than its user holds (set-group-ID): the
// loader then ran in secure mode, and what the user put in the environment is not to be trusted.
bool runsWithSetGroupIdPrivilege();

// To be called first thing in main(), before any library reads the environment. When started with
// privilege: keeps only the named variables of the display, the session and the person, sets PATH to
// the system's, and sets the group aside (the effective group becomes the real one; the privileged one
// stays the saved group). Ends the process when the group cannot be set aside. Nothing otherwise.
void setGroupPrivilegeAside();

// The set-aside group as the calling thread's effective group, for the life of the object. Nothing in
// a program started without privilege.
class HeldClientGroup {
public:
    HeldClientGroup();
    ~HeldClientGroup();
    HeldClientGroup(const HeldClientGroup&) = delete;
    HeldClientGroup& operator=(const HeldClientGroup&) = delete;

private:
    bool m_raised = false;
    unsigned m_previous = 0;
};

} // namespace vestril::commandline
