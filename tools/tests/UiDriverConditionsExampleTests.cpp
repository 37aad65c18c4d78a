// Through the driver, offscreen: named conditions that use each other decide what a slide shows,
// and the example, as `make run` prepares it, shows every component of its first slide.
#include "tools/tests/DriverProcess.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;

class DriverOnFile : public vestril::uidriver::test::DriverTest {
protected:
    QString pathIn(const char* name) const { return m_folder.filePath(QString::fromUtf8(name)); }

    void startOn(const QString& file) {
        m_driver.setProgram(QStringLiteral(VESTRIL_UI_DRIVER));
        m_driver.setArguments({QStringLiteral("-c"), file});
        m_driver.start();
        ASSERT_TRUE(m_driver.waitForStarted(10000));
        // The first slide is selected, and the components that read its index come in.
        ASSERT_EQ(ask("wait 1500"), "ok") << m_driver.readAllStandardError().toStdString();
    }

    std::string ask(const std::string& command) {
        return vestril::uidriver::test::askDriver(m_driver, command);
    }

    // The visible components of the shown slide: "container-N/component-M" to class.
    std::map<std::string, std::string> shownComponents(int slide) {
        std::map<std::string, std::string> shown;
        const std::string slidePath = "main-window/root/content/slide-" + std::to_string(slide);
        const Json dump = Json::parse(ask("dump " + slidePath), nullptr, false);
        EXPECT_FALSE(dump.is_discarded());
        if (dump.is_discarded()) {
            return shown;
        }
        for (const Json& container : dump.at("children")) {
            for (const Json& component : container.at("children")) {
                const auto frame = component.at("frame").get<std::vector<int>>();
                const std::string name = component.at("name").get<std::string>();
                if (name.rfind("component-", 0) == 0 && component.at("visible").get<bool>() && frame[2] > 0 &&
                    frame[3] > 0) {
                    shown[container.at("name").get<std::string>() + "/" + name] =
                        component.at("class").get<std::string>();
                }
            }
        }
        return shown;
    }
};

std::string text(const std::string& words, const std::string& condition) {
    return "<dict><key>Type</key><string>Text</string><key>Text</key><string>" + words +
           "</string><key>Condition</key><string>" + condition + "</string></dict>";
}

TEST_F(DriverOnFile, NamedConditionsThatUseEachOtherDecideWhatTheSlideShows) {
    // Written before the named conditions they use, as the example writes its restart condition.
    const std::string file =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
        "<key>Window</key><dict><key>OnScreen</key><string>Simple</string></dict>"
        "<key>General</key><dict><key>Variables</key><dict><key>POWER</key><string>AC</string>"
        "<key>STATE</key><string>done</string></dict></dict>"
        "<key>Conditions</key><dict>"
        "<key>CAN_FINISH</key><string>READY_TO_RESTART &amp;&amp; STATE != 'failed'</string>"
        "<key>READY_TO_RESTART</key><string>ON_AC_POWER &amp;&amp; STATE == 'done'</string>"
        "<key>ON_AC_POWER</key><string>POWER == 'AC'</string></dict>"
        "<key>Slides</key><array><dict><key>Containers</key><array><dict><key>Components</key><array>" +
        text("Restart now", "READY_TO_RESTART == true") + text("Finish", "CAN_FINISH") +
        text("Welcome", "CURRENT_SLIDE_INDEX == 0") + "</array></dict></array></dict></array></dict></plist>";
    QFile out(pathIn("Vestril.plist"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray::fromStdString(file));
    out.close();
    ASSERT_TRUE(
        QFile::setPermissions(pathIn("Vestril.plist"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                           QFileDevice::ReadGroup | QFileDevice::ReadOther));
    startOn(pathIn("Vestril.plist"));

    using Shown = std::map<std::string, std::string>;
    const Shown all{{"container-0/component-0", "Text"},
                    {"container-0/component-1", "Text"},
                    {"container-0/component-2", "Text"}};
    EXPECT_EQ(shownComponents(0), all);

    // A change at the end of the chain reaches both named conditions above it.
    ASSERT_EQ(ask("set POWER Battery"), "ok");
    ASSERT_EQ(ask("wait 800"), "ok");
    EXPECT_EQ(shownComponents(0), (Shown{{"container-0/component-2", "Text"}}));
    ASSERT_EQ(ask("set POWER AC"), "ok");
    ASSERT_EQ(ask("wait 800"), "ok");
    EXPECT_EQ(shownComponents(0), all);
}

TEST_F(DriverOnFile, TheExampleAsMakeRunPreparesItShowsEveryComponentOfItsFirstSlide) {
    QProcess prepare;
    prepare.start(QStringLiteral(VESTRIL_EXAMPLE_RUN_COPY), {m_folder.path()});
    ASSERT_TRUE(prepare.waitForFinished(20000));
    ASSERT_EQ(prepare.exitCode(), 0) << prepare.readAllStandardError().toStdString();
    const QString copy = QString::fromUtf8(prepare.readAllStandardOutput()).trimmed();
    ASSERT_EQ(copy, pathIn("run/Vestril.plist"));
    startOn(copy);

    // The welcome image, title and carousel; the video and the help button.
    EXPECT_EQ(shownComponents(0),
              (std::map<std::string, std::string>{{"container-0/component-0", "Image"},
                                                  {"container-0/component-1", "Text"},
                                                  {"container-0/component-2", "Carousel"},
                                                  {"container-1/component-0", "Video"},
                                                  {"container-1/component-1", "Button"}}));
    // Every file it names is there: no image, document or background goes missing. Every
    // condition can be evaluated, also those on the slide's index, which components built
    // before the first slide is shown read.
    const Json lines = Json::parse(ask("log"));
    for (const Json& line : lines) {
        const std::string entry = line.get<std::string>();
        EXPECT_EQ(entry.find("Library/Vestril/"), std::string::npos) << entry;
        EXPECT_EQ(entry.find("Undefined variable"), std::string::npos) << entry;
        EXPECT_EQ(entry.find("Unable to evaluate"), std::string::npos) << entry;
    }
}

} // namespace
