#include "Application/App/CustomWindowAppDelegateService.h"

#include "Application/App/FirstPaintProbe.h"
#include "Application/App/MainMenu.h"
#include "Application/Extensions/ImageExtensions.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Configuration/Loading/LoadedConfiguration.h"
#include "Configuration/Sections/Configuration.h"

#include <QApplication>
#include <QIcon>
#include <QMainWindow>
#include <QPixmap>

namespace vestril::app {

CustomWindowAppDelegateService::CustomWindowAppDelegateService() = default;
CustomWindowAppDelegateService::~CustomWindowAppDelegateService() = default;

QMenuBar* CustomWindowAppDelegateService::mainMenu() const {
    return m_window ? m_window->menuBar() : nullptr;
}

void CustomWindowAppDelegateService::applicationDidFinishLaunching(const AppNotification&) {
    if (m_window) {
        return;
    }
    const auto current = CurrentConfiguration::shared().snapshot();
    const auto fillers = CurrentConfiguration::shared().fillers();
    std::optional<std::string> title;
    std::optional<std::string> iconPath;
    QSize size(800, 600);
    if (current) {
        const auto& window = current->configuration().window;
        title = window.title->wrappedValue(fillers);
        iconPath = window.appIconPath->wrappedValue(fillers);
        const auto minimum = window.minimumSize->wrappedValue(fillers);
        size = QSize(static_cast<int>(minimum.width->wrappedValue()),
                     static_cast<int>(minimum.height->wrappedValue()));
    }
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(asCustomAppIcon(iconPath, "AppIcon"))));

    m_window = std::make_unique<QMainWindow>();
    m_window->setObjectName(QStringLiteral("root"));
    m_window->setWindowTitle(QString::fromStdString(title.value_or("Vestril")));
    m_window->setMenuBar(MainMenu::make());
    m_window->setCentralWidget(new QWidget());
    m_window->resize(size);
    FirstPaintProbe::attachIfRequested(*m_window);
    m_window->show();
}

} // namespace vestril::app
