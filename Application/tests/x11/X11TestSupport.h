#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace vestril::app::test::x11 {

// One of the other parties of a test (see the fixture program), started in a mode and waited for
// until it is in place. It ends with this object.
class Fixture {
public:
    explicit Fixture(const QString& mode);
    ~Fixture();
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    // The words after "ready".
    const QStringList& ready() const { return m_ready; }
    // The lines said since the start, after "ready"; waits until one holds the text or the time is up.
    bool saidWithin(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    const std::vector<std::string>& lines() const { return m_lines; }

private:
    void readLines();

    QProcess m_process;
    QStringList m_ready;
    std::vector<std::string> m_lines;
};

// Turns the event loop until the window is shown, placed by the window manager and active, or 5
// seconds are up.
bool waitUntilActive(QWidget& window);
// Turns the event loop for that long.
void settle(std::chrono::milliseconds time = std::chrono::milliseconds(300));

// The X window of a widget.
std::uint32_t windowId(const QWidget& window);

// What the window manager says, read by a client of its own: the client windows bottom to top, the
// states of one, the active one.
std::vector<std::uint32_t> stackingOrder();
std::vector<std::string> windowStates(std::uint32_t window);
// The width and height of each icon the window gives the window manager.
std::vector<std::pair<unsigned long, unsigned long>> iconSizes(std::uint32_t window);
std::uint32_t activeWindow();
std::uint32_t inputFocus();

// Whether another client can take the keyboard now (it lets go at once).
bool keyboardIsFree();

// Presses the keys together and lets them go, through the server's test extension, as a person
// would ("Alt_L", "Tab").
void pressTogether(const std::vector<std::string>& keys);

// Clicks the first mouse button at the point of the screen, as a person would.
void clickAt(int x, int y);

} // namespace vestril::app::test::x11
