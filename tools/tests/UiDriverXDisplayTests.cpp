// The driver on a real X display with a window manager (tools/tests/on-x-display starts them):
// what only a real windowing system shows, such as native video and web surfaces during slide
// moves.
#include "tools/tests/DriverProcess.h"

#include "Application/tests/x11/X11TestSupport.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace x11 = vestril::app::test::x11;

std::string component(const std::string& type, const std::string& keys) {
    return "<dict><key>Type</key><string>" + type + "</string>" + keys + "</dict>";
}

std::string slide(const std::string& components) {
    return "<dict><key>Containers</key><array><dict><key>Components</key><array>" + components +
           "</array></dict></array></dict>";
}

std::string url(const std::string& address) {
    return "<key>URL</key><string>" + address + "</string>";
}

class XDisplaySession : public vestril::uidriver::test::DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        m_display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
        ASSERT_FALSE(m_display.empty()) << "run through tools/tests/on-x-display";
    }

    std::string pathIn(const char* name) const {
        return m_folder.filePath(QString::fromUtf8(name)).toStdString();
    }

    std::string pdf() const {
        // Painting a document's text needs the fonts of a GUI application: one of its own,
        // offscreen and gone with the document, so that this process keeps no connection to the
        // display or the bus while the driver runs and as it exits.
        int argc = 3;
        char name[] = "UiDriverXDisplayTests";
        char option[] = "-platform";
        char platform[] = "offscreen";
        char* argv[] = {name, option, platform, nullptr};
        const QGuiApplication application(argc, argv);
        const std::string path = pathIn("policy.pdf");
        QPdfWriter writer(QString::fromStdString(path));
        QPainter painter(&writer);
        painter.drawText(QRect(0, 0, 4000, 1000), QStringLiteral("Acceptable use"));
        painter.end();
        return path;
    }

    // Writes the configuration; `window` holds keys of its "Window" beside "OnScreen", `root` keys of
    // its own.
    QString write(const std::string& slides, const std::string& onScreen = "Simple",
                  const std::string& window = "", const std::string& root = "") {
        const QString file = m_folder.filePath(QStringLiteral("Vestril.plist"));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::fromStdString(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>" + root +
            "<key>Window</key><dict><key>OnScreen</key><string>" + onScreen + "</string>" + window +
            "</dict><key>Slides</key><array>" + slides + "</array></dict></plist>"));
        out.close();
        EXPECT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup | QFileDevice::ReadOther));
        return file;
    }

    void start(const std::string& slides, const std::string& onScreen = "Simple",
               const std::string& window = "", const std::string& root = "") {
        const QString file = write(slides, onScreen, window, root);
        m_driver.setProgram(QStringLiteral(VESTRIL_UI_DRIVER));
        m_driver.setArguments(
            {QStringLiteral("-c"), file, QStringLiteral("--display"), QString::fromStdString(m_display)});
        m_driver.start();
        ASSERT_TRUE(m_driver.waitForStarted(10000));
        ASSERT_EQ(ask("wait 500"), "ok");
    }

    std::string ask(const std::string& command) {
        return vestril::uidriver::test::askDriver(m_driver, command);
    }

    // The application's next start draws its web pages through OpenGL, as on a display with a GPU,
    // where Xvfb (no direct rendering) has them drawn on the CPU; or as the display decides.
    void drawWebPagesThroughOpenGL(bool openGL) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_QUICK_BACKEND"));
        environment.remove(QStringLiteral("QSG_RHI_BACKEND"));
        if (openGL) {
            environment.insert(QStringLiteral("QSG_RHI_BACKEND"), QStringLiteral("opengl"));
        }
        m_driver.setProcessEnvironment(environment);
    }

    // The view's dump once it says it is visible, or the last one after ten seconds.
    std::string waitUntilVisible(const std::string& path) {
        return vestril::uidriver::test::askUntil(m_driver, "dump " + path, 100, [](const std::string& view) {
            return view.find("\"visible\":true") != std::string::npos;
        });
    }

    // Whether the application holds the keyboard within five seconds.
    bool keyboardBecomesHeld() {
        return vestril::uidriver::test::pollDriver(m_driver, 50, [] { return !x11::keyboardIsFree(); });
    }

    // Fails the test, with the driver's standard error, once the driver has ended.
    void expectRunning(const std::string& after) {
        EXPECT_EQ(m_driver.state(), QProcess::Running)
            << "the driver ended after " << after << ", status " << m_driver.exitCode() << "\n"
            << m_driver.readAllStandardError().toStdString();
    }

    std::string m_display;
};

const std::string next = "post willNavigateToNextSlideNotification";
const std::string previous = "post willNavigateToPreviousSlideNotification";

TEST_F(XDisplaySession, SlidesWithNativeSurfacesMoveWithoutACrash) {
    // Nothing answers on the first port of the loopback: the web view fails to load, as offline.
    const std::string video =
        component("Video", url("file://" + pathIn("none.mp4")) + "<key>Height</key><real>200</real>");
    const std::string web = component("Web", url("http://127.0.0.1:1/"));
    const std::string carousel =
        component("Carousel", "<key>Height</key><real>200</real><key>Components</key><array>" +
                                  component("Text", "<key>Text</key><string>First page</string>") +
                                  component("Video", url("file://" + pathIn("none.mp4"))) + "</array>");
    start(slide(video) + slide(web) + slide(component("PDF", url(pdf()))) + slide(video) + slide(carousel));

    struct Move {
        std::string command;
        std::string arrivedAt;
    };
    // Video to web and back, web to PDF, PDF to video, video to the carousel with a video page
    // and all the way back.
    const std::vector<Move> walk{{next, "1"},     {previous, "0"}, {next, "1"},     {next, "2"},
                                 {next, "3"},     {next, "4"},     {previous, "3"}, {previous, "2"},
                                 {previous, "1"}, {previous, "0"}};
    for (const Move& move : walk) {
        ASSERT_EQ(ask(move.command), "ok");
        // Longer than a move, so each one ends before the next.
        ASSERT_EQ(ask("wait 400"), "ok") << move.command;
        expectRunning(move.command);
        EXPECT_EQ(ask("get CURRENT_SLIDE_INDEX"), move.arrivedAt);
    }
    // Twenty moves back and forth, each one starting before the one before has ended.
    for (int round = 0; round < 10; ++round) {
        ASSERT_EQ(ask(next), "ok");
        ASSERT_EQ(ask("wait 60"), "ok");
        ASSERT_EQ(ask(previous), "ok");
        ASSERT_EQ(ask("wait 90"), "ok");
        expectRunning("round " + std::to_string(round));
    }
    ASSERT_EQ(ask("wait 500"), "ok");
    EXPECT_EQ(ask("get CURRENT_SLIDE_INDEX"), "0");
    ASSERT_EQ(ask("quit"), "ok");
    ASSERT_TRUE(m_driver.waitForFinished(20000));
    EXPECT_EQ(m_driver.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_driver.exitCode(), 0) << m_driver.readAllStandardError().toStdString();
}

std::string mappedFiles(qint64 process) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(process));
    EXPECT_TRUE(maps.open(QIODevice::ReadOnly));
    return maps.readAll().toStdString();
}

TEST_F(XDisplaySession, AWebPageOnALaterSlideLeavesTheWebEngineUnloadedUntilItsSlideIsShown) {
    // Xvfb offers no direct rendering: OpenGL would be drawn on the CPU, which costs more than
    // drawing the window and its pages without it. Asked for, the start maps the GPU composition's
    // module and an OpenGL driver for the web page to come; as the display decides, neither.
    for (const bool openGL : {false, true}) {
        SCOPED_TRACE(openGL ? "through OpenGL" : "as the display decides");
        drawWebPagesThroughOpenGL(openGL);
        QFile html(m_folder.filePath(QStringLiteral("page.html")));
        ASSERT_TRUE(html.open(QIODevice::WriteOnly));
        html.write("<html><body style='background:#22aa66'><h1>Welcome</h1></body></html>");
        html.close();
        start(slide(component("Text", "<key>Text</key><string>Welcome</string>")) +
              slide(component("Web", url("file://" + html.fileName().toStdString()))));
        std::string maps = mappedFiles(m_driver.processId());
        EXPECT_EQ(maps.find("libvestril-gpu-views.so") != std::string::npos, openGL);
        EXPECT_EQ(maps.find("/dri/") != std::string::npos, openGL)
            << "an OpenGL driver, mapped before the web page";
        for (const char* library : {"libvestril-web-views.so", "libQt6WebEngineCore"}) {
            EXPECT_EQ(maps.find(library), std::string::npos)
                << library << " is mapped before its slide is shown";
        }

        ASSERT_EQ(ask(next), "ok");
        ASSERT_EQ(ask("wait 500"), "ok");
        expectRunning("the move to the web page");
        // The page shows once the move has ended and the engine has made its view, which a loaded
        // machine can hold past the wait above.
        const std::string page = waitUntilVisible("main-window/root/content/slide-1/container-0/component-0");
        EXPECT_NE(page.find("\"visible\":true"), std::string::npos) << page;
        maps = mappedFiles(m_driver.processId());
        EXPECT_NE(maps.find("libQt6WebEngineCore"), std::string::npos);
        // What the X server shows where the page is: the page's own colour, once it has drawn.
        const std::string picture = pathIn("page.png");
        const bool drawn = vestril::uidriver::test::pollDriver(m_driver, 50, [&] {
            if (ask("grab " + picture) != "ok") {
                return false;
            }
            const QImage shown(QString::fromStdString(picture));
            return !shown.isNull() &&
                   shown.pixelColor(shown.width() / 2, shown.height() / 2) == QColor(0x22, 0xaa, 0x66);
        });
        EXPECT_TRUE(drawn) << "the page's colour is not on the screen";
        ASSERT_EQ(ask("quit"), "ok");
        ASSERT_TRUE(m_driver.waitForFinished(20000));
    }
}

TEST_F(XDisplaySession, SoundOutputAndMarkdownLibrariesWaitForTheirFirstUse) {
    // The button plays a sound and opens a popover of Markdown.
    const std::string playSound = "<dict><key>Type</key><string>PlaySound</string>"
                                  "<key>SoundNameOrFilePath</key><string>Hero</string></dict>";
    start(slide(
        component("Button", "<key>Style</key><string>Simple</string><key>Text</key><string>Help</string>"
                            "<key>OnClick</key><dict><key>Type</key><string>Chained</string>"
                            "<key>Actions</key><array>" +
                                playSound +
                                "</array></dict><key>Popover</key><dict><key>Edge</key><string>Right</"
                                "string><key>Text</key><string>**IT help desk**</string></dict>")));
    struct Library {
        const char* file;
        const char* usedBy;
    };
    const std::vector<Library> libraries{{"libvestril-sound-output.so", "the sound"},
                                         {"libQt6Multimedia", "the sound"},
                                         {"libcmark", "the popover's Markdown"}};
    std::string maps = mappedFiles(m_driver.processId());
    for (const Library& library : libraries) {
        EXPECT_EQ(maps.find(library.file), std::string::npos)
            << library.file << " is mapped before " << library.usedBy;
    }

    ASSERT_EQ(ask("click main-window/root/content/slide-0/container-0/component-0/button"), "ok");
    ASSERT_EQ(ask("wait 1000"), "ok");
    expectRunning("the click");
    maps = mappedFiles(m_driver.processId());
    for (const Library& library : libraries) {
        EXPECT_NE(maps.find(library.file), std::string::npos)
            << library.file << " is not mapped for " << library.usedBy;
    }
    // The Markdown went through the renderer: its emphasis marks are gone from the popover's text.
    const std::string text = ask("dump popover/markdown/scroll/qt_scrollarea_viewport/text");
    EXPECT_NE(text.find("\"text\":\"IT help desk"), std::string::npos) << text;
    // Nothing failed to load.
    const std::string log = ask("log");
    EXPECT_EQ(log.find("cannot be loaded"), std::string::npos) << log;
    ASSERT_EQ(ask("quit"), "ok");
    ASSERT_TRUE(m_driver.waitForFinished(20000));
}

TEST_F(XDisplaySession, AWindowOfTextLoadsNoImagePlugin) {
    // The application's icon and the menu bar's extension arrow are read as the PNG files they are:
    // detecting their format would load every image plugin of Qt to ask each whether it knows them.
    start(slide(component("Text", "<key>Text</key><string>Welcome</string>")));
    const std::string maps = mappedFiles(m_driver.processId());
    const auto plugin = maps.find("/imageformats/");
    EXPECT_EQ(plugin, std::string::npos) << maps.substr(plugin == std::string::npos ? 0 : plugin, 80);
    ASSERT_EQ(ask("quit"), "ok");
    ASSERT_TRUE(m_driver.waitForFinished(20000));
}

TEST_F(XDisplaySession, AWindowThatHoldsTheKeyboardKeepsItWhenAWebPageIsFirstShown) {
    // A window first drawn without the GPU would have its native window made anew for a web page
    // drawn through OpenGL: it would blink, and let go of the keyboard until the new one takes it.
    for (const bool openGL : {false, true}) {
        SCOPED_TRACE(openGL ? "web pages through OpenGL" : "web pages on the CPU");
        drawWebPagesThroughOpenGL(openGL);
        start(slide(component("Text", "<key>Text</key><string>Welcome</string>")) +
                  slide(component("Web", url("http://127.0.0.1:1/"))),
              "BlurredBackground");
        ASSERT_TRUE(keyboardBecomesHeld()) << "the covering window's keyboard hold at start";
        const std::uint32_t window = x11::activeWindow();

        ASSERT_EQ(ask(next), "ok");
        const std::string page = waitUntilVisible("main-window/root/content/slide-1/container-0/component-0");
        ASSERT_NE(page.find("\"visible\":true"), std::string::npos) << page;
        ASSERT_EQ(ask("wait 500"), "ok");
        expectRunning("the move to the web page");
        EXPECT_FALSE(x11::keyboardIsFree()) << "the keyboard was let go once the web page showed";
        EXPECT_EQ(x11::activeWindow(), window) << "the window was made anew for the web page";
        ASSERT_EQ(ask("quit"), "ok");
        ASSERT_TRUE(m_driver.waitForFinished(20000));
    }
}

TEST_F(XDisplaySession, AReloadThatBringsAWebPageKeepsTheWindowAboveItsBackgroundWithTheKeyboard) {
    const std::string admin = "<key>Admin</key><dict><key>IsAdminModeEnabled</key><true/></dict>";
    const std::string small = "<key>MinimumSize</key><dict><key>Width</key><real>400</real><key>Height</key>"
                              "<real>300</real></dict><key>MaximumSize</key><dict><key>Width</key><real>400</"
                              "real><key>Height</key><real>300</real></dict>";
    // Only a window composed through the GPU for its web pages is made anew.
    drawWebPagesThroughOpenGL(true);
    start(slide(component("Text", "<key>Text</key><string>Welcome</string>")), "BlurredBackground", small,
          admin);
    ASSERT_TRUE(vestril::uidriver::test::pollDriver(m_driver, 50, [] {
        return !x11::keyboardIsFree() && x11::activeWindow() != 0;
    })) << "the covering window's keyboard hold at start";
    const std::uint32_t main = x11::activeWindow();

    // The reloaded content asks for the GPU: its window is made anew.
    write(slide(component("Web", url("http://127.0.0.1:1/"))), "BlurredBackground", small, admin);
    ASSERT_EQ(ask("menu Admin/Reload interface"), "ok");
    const std::string page = waitUntilVisible("main-window/root/content/slide-0/container-0/component-0");
    ASSERT_NE(page.find("\"visible\":true"), std::string::npos) << page;
    expectRunning("the reload");
    // The new native window is on screen once it is the active one.
    EXPECT_TRUE(vestril::uidriver::test::pollDriver(m_driver, 50, [main] {
        const std::uint32_t active = x11::activeWindow();
        return active != 0 && active != main;
    })) << "the reload kept its native window: this test no longer tests its making anew";
    EXPECT_TRUE(keyboardBecomesHeld()) << "the keyboard was let go with the window the reload replaced";

    // A click on the background, away from the small window in the middle of the screen.
    const std::uint32_t window = x11::activeWindow();
    x11::clickAt(5, 5);
    ASSERT_EQ(ask("wait 500"), "ok");
    const std::vector<std::uint32_t> stacking = x11::stackingOrder();
    ASSERT_FALSE(stacking.empty());
    EXPECT_EQ(stacking.back(), window) << "the click brought the blurred background over the window";
    EXPECT_EQ(x11::activeWindow(), window);
    ASSERT_EQ(ask("quit"), "ok");
    ASSERT_TRUE(m_driver.waitForFinished(20000));
}

} // namespace
