// The measure Vestril's start-up is compared with: a bare Qt window that reports its first paint the
// way the application does (the line "painted" on the descriptor VESTRIL_FIRST_PAINT_FD names).
// Given a text as its argument, the window shows it in a label: what painting one line of text adds
// to a bare window (the fonts found and loaded), for reference. Built as vestril-bench-gpu-window, the
// window is composed through the GPU from its creation, as Qt has a window that will show a web page
// composed: what that composition costs a bare window, for reference.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#ifdef VESTRIL_BENCH_GPU_WINDOW
#include <QOpenGLWidget>
#endif
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

class FirstPaint : public QObject {
public:
    explicit FirstPaint(int descriptor) : m_descriptor(descriptor) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            QTimer::singleShot(0, this, [this] {
                constexpr char line[] = "painted\n";
                [[maybe_unused]] const auto written = ::write(m_descriptor, line, sizeof line - 1);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int m_descriptor;
    bool m_painted = false;
};

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
#ifdef VESTRIL_BENCH_GPU_WINDOW
    // What Qt asks of a program with web views, before its application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
    QApplication application(argc, argv);
    QWidget window;
    window.resize(800, 600);
#ifdef VESTRIL_BENCH_GPU_WINDOW
    // A hidden OpenGL widget has its window composed through the GPU from its creation on.
    (new QOpenGLWidget(&window))->hide();
#endif
    if (argc > 1) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(QString::fromLocal8Bit(argv[1]), &window));
    }
    const char* descriptor = std::getenv("VESTRIL_FIRST_PAINT_FD");
    FirstPaint probe(descriptor != nullptr ? std::atoi(descriptor) : 1);
    window.installEventFilter(&probe);
    window.show();
    return QApplication::exec();
}
