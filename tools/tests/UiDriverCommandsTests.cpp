/*
 * Runs the driver's commands inside this process against a small Qt window and compares the text
 * that comes back. The fixture builds a new window for each test; the tests hand command lines to
 * answer(), then look at the widgets themselves or parse the returned JSON. Paths read from one
 * dump are fed into later commands, so the paths that dumps give and the lookup of views are
 * checked against each other. A click takes effect once the event loop turns, which is why
 * processEvents() stands between a click and the check of its effect.
 */
#include "tools/ui-driver/UiDriver.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace vestril::uidriver {
namespace {

// Made on the first call and kept until the process ends: Qt allows one QApplication at a time,
// and it must exist before the first widget. argc and argv are static because QApplication goes on
// referring to them for as long as it lives.
QApplication& application() {
    static int argc = 1;
    static char name[] = "UiDriverTests";
    static char* argv[] = {name, nullptr};
    static auto* instance = new QApplication(argc, argv);
    return *instance;
}

// A window as the views build theirs: named views, and one label without a name.
class DriverCommands : public testing::Test {
protected:
    void SetUp() override {
        application();
        m_window = std::make_unique<QWidget>();
        m_window->setObjectName(QStringLiteral("main-window"));
        auto* layout = new QVBoxLayout(m_window.get());
        auto* navigation = new QWidget(m_window.get());
        navigation->setObjectName(QStringLiteral("navigation"));
        auto* navigationLayout = new QVBoxLayout(navigation);
        m_next = new QPushButton(QStringLiteral("Next"), navigation);
        m_next->setObjectName(QStringLiteral("next"));
        navigationLayout->addWidget(m_next);
        m_field = new QLineEdit(m_window.get());
        m_field->setObjectName(QStringLiteral("field"));
        auto* hidden = new QLabel(QStringLiteral("hidden"), m_window.get());
        hidden->setObjectName(QStringLiteral("hidden"));
        // Hidden explicitly, so that showing the parent later leaves it hidden. It is also kept
        // out of the layout.
        hidden->hide();
        auto* label = new QLabel(QStringLiteral("Welcome"), m_window.get());
        layout->addWidget(navigation);
        layout->addWidget(m_field);
        layout->addWidget(label);
        m_window->resize(300, 200);
        m_window->show();
    }

    Driver m_driver{nullptr};
    std::unique_ptr<QWidget> m_window;
    // Owned by the window through Qt's parent links, as is m_field: both pointers are good until
    // m_window is destroyed.
    QPushButton* m_next = nullptr;
    QLineEdit* m_field = nullptr;
};

TEST_F(DriverCommands, ClickAndTypeReachTheViewsByTheirPaths) {
    int clicks = 0;
    QObject::connect(m_next, &QPushButton::clicked, [&clicks] { ++clicks; });
    EXPECT_EQ(answer(m_driver, "click main-window/navigation/next"), "ok");
    EXPECT_EQ(clicks, 0) << "the click comes after the answer";
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(answer(m_driver, "click main-window/next"), "ok") << "a name found among the descendants";
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 2);

    std::string edited;
    // textEdited is emitted for a user's edits and not for setText(), so a driver that merely set
    // the text would leave edited empty.
    QObject::connect(m_field, &QLineEdit::textEdited,
                     [&edited](const QString& text) { edited = text.toStdString(); });
    // The text to type runs to the end of the line, space included. No processEvents() follows:
    // unlike a click, typing is done when the answer comes.
    EXPECT_EQ(answer(m_driver, "type main-window/field Ada Lovelace"), "ok");
    EXPECT_EQ(m_field->text(), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(edited, "Ada Lovelace") << "typed key by key, as a person types";

    m_next->setEnabled(false);
    EXPECT_EQ(answer(m_driver, "click main-window/navigation/next"),
              "error: the view at path 'main-window/navigation/next' is not enabled");
    EXPECT_EQ(answer(m_driver, "click main-window/hidden"),
              "error: the view at path 'main-window/hidden' is not visible");
}

TEST_F(DriverCommands, DumpGivesEachVisibleViewWithItsPathAndFrame) {
    const auto dump = nlohmann::json::parse(answer(m_driver, "dump main-window"));
    EXPECT_EQ(dump.at("class"), "QWidget");
    const auto& children = dump.at("children");
    // The window has four child widgets; without the hidden one they are navigation, field and
    // label, in that order. Asserted, since at(2) below would throw on a shorter list.
    ASSERT_EQ(children.size(), 3u) << "the hidden label is left out: " << dump.dump();
    const auto& navigation = children.at(0);
    EXPECT_EQ(navigation.at("path"), "main-window/navigation");
    const auto& next = navigation.at("children").at(0);
    EXPECT_EQ(next.at("path"), "main-window/navigation/next");
    EXPECT_EQ(next.at("class"), "QPushButton");
    EXPECT_EQ(next.at("text"), "Next");
    // The button sits inside navigation, so its own pos() is relative to that widget; mapTo() adds
    // up the offsets to the window.
    const QPoint origin = m_next->mapTo(m_window.get(), QPoint(0, 0));
    EXPECT_EQ(next.at("frame"),
              nlohmann::json::array({origin.x(), origin.y(), m_next->width(), m_next->height()}))
        << "in window coordinates";
    const auto& label = children.at(2);
    EXPECT_EQ(label.at("name"), "");
    const std::string labelPath = label.at("path");
    EXPECT_EQ(labelPath.rfind("main-window/QLabel#", 0), 0u) << labelPath;
    EXPECT_EQ(nlohmann::json::parse(answer(m_driver, "dump " + labelPath)).at("text"), "Welcome")
        << "an unnamed view is found by the path the dump gave";
    // The trailing slash leaves an empty last name, which must not match the label whose name is
    // empty.
    EXPECT_EQ(answer(m_driver, "dump main-window/"), "error: no view at path 'main-window/'");
}

TEST_F(DriverCommands, AChildWindowIsAWindowOfItsOwnAndItsDumpPathIsItsPath) {
    // An alert is a child of the window it is over, and an unnamed one stands as its class.
    auto* dialog = new QDialog(m_window.get());
    auto* accept = new QPushButton(QStringLiteral("OK"), dialog);
    (new QVBoxLayout(dialog))->addWidget(accept);
    dialog->show();
    const auto windows = nlohmann::json::parse(answer(m_driver, "dump"));
    std::vector<std::string> paths;
    for (const auto& window : windows) {
        paths.push_back(window.at("path"));
    }
    const auto found = std::find_if(paths.begin(), paths.end(),
                                    [](const std::string& path) { return path.rfind("QDialog#", 0) == 0; });
    ASSERT_NE(found, paths.end()) << windows.dump();
    const std::string dialogPath = *found;
    // With the main window first in the list and the dialog second, the path would be QDialog#1.
    EXPECT_EQ(dialogPath, "QDialog#" + std::to_string(found - paths.begin()))
        << "its index among the windows shown";
    // Held whole: a loop over a part of a temporary would read it after it is gone.
    const auto mainWindow = nlohmann::json::parse(answer(m_driver, "dump main-window"));
    for (const auto& child : mainWindow.at("children")) {
        EXPECT_NE(child.at("class"), "QDialog") << "not among the window's views";
    }
    const auto button = nlohmann::json::parse(answer(m_driver, "dump " + dialogPath)).at("children").at(0);
    EXPECT_EQ(button.at("text"), "OK");
    bool accepted = false;
    QObject::connect(accept, &QPushButton::clicked, [&accepted] { accepted = true; });
    EXPECT_EQ(answer(m_driver, "click " + std::string(button.at("path"))), "ok");
    QCoreApplication::processEvents();
    EXPECT_TRUE(accepted) << "the path the dump gave reaches the button";
}

} // namespace
} // namespace vestril::uidriver
