/*
 * Shared checks on the layout inside a main window: the content's size, the bars in it and the
 * menu above it. Window tests first check the content, then add the returned menu height to the
 * frame they expect.
 */
#include "Application/tests/WindowContentChecks.h"

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMenuBar>

namespace vestril::app::test {

std::string sideContainerKeys() {
    return "<key>SideContainer</key><dict><key>Width</key><real>250</real><key>Container</key><dict>"
           "<key>Components</key><array/></dict></dict>";
}

void expectContentOfSize(const QMainWindow& window, const QSize& size) {
    const QWidget* root = window.centralWidget();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->objectName(), QStringLiteral("root"));
    EXPECT_EQ(root->size(), size);
    EXPECT_EQ(root->y() + root->height(), window.height()) << "the content ends at the window's bottom";
    const auto* navigation = root->findChild<QWidget*>(QStringLiteral("navigation"));
    ASSERT_NE(navigation, nullptr);
    EXPECT_TRUE(navigation->isVisible());
    // QRect::bottom is the last row inside, hence the + 1. For a height of 600 the bar ends at
    // 585.
    EXPECT_EQ(navigation->geometry().bottom() + 1, size.height() - 15);
    if (const auto* side = root->findChild<QWidget*>(QStringLiteral("sideContainer"));
        side && side->isVisible()) {
        // At 1000 x 700 this is x 750, y 15, 250 x 670.
        EXPECT_EQ(side->geometry(), QRect(size.width() - 250, 15, 250, size.height() - 30));
    }
}

int menuHeightInWindow(const QMainWindow& window) {
    const auto* menu = qobject_cast<const QMenuBar*>(window.menuWidget());
    if (menu == nullptr || menu->isNativeMenuBar()) {
        return 0;
    }
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->geometry().bottom() + 1, window.centralWidget()->y())
        << "the menu sits above the content";
    return menu->height();
}

} // namespace vestril::app::test
