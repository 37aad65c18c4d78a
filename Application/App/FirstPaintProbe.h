#pragma once

#include <QObject>
#include <filesystem>
#include <optional>

class QWidget;

namespace vestril::app {

// For `make run` and the benchmark, only when the environment asks: once the window has painted for
// the first time, "VESTRIL_FIRST_PAINT_FD" names an open file descriptor that receives the line
// "painted", and "VESTRIL_SNAPSHOT" names a PNG file that receives its picture (written whole) a
// moment later, once the first slide has settled.
class FirstPaintProbe : public QObject {
public:
    static constexpr int snapshotDelayMilliseconds = 1500;

    // Watches the window when the environment asks for either; otherwise does nothing.
    static void attachIfRequested(QWidget& window);

    FirstPaintProbe(QWidget& window, std::optional<std::filesystem::path> snapshot,
                    std::optional<int> descriptor);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void report();
    void saveSnapshot();

    QWidget& m_window;
    std::optional<std::filesystem::path> m_snapshot;
    std::optional<int> m_descriptor;
    bool m_painted = false;
};

} // namespace vestril::app
