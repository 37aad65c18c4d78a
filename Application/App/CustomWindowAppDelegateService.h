#pragma once

#include "Application/App/AppDelegateService.h"

#include <memory>

class QMainWindow;
class QMenuBar;

namespace vestril::app {

// The window service: the one service that lives as long as the delegate. Creating it builds
// nothing; at did-finish-launching it builds the application's window, "root", with the main menu,
// and sets the application's icon. The window's content comes with the slides.
class CustomWindowAppDelegateService : public AppDelegateService {
public:
    CustomWindowAppDelegateService();
    ~CustomWindowAppDelegateService() override;

    void applicationDidFinishLaunching(const AppNotification& notification) override;

    // Null until the window is built.
    QMainWindow* window() const { return m_window.get(); }
    QMenuBar* mainMenu() const;

private:
    std::unique_ptr<QMainWindow> m_window;
};

} // namespace vestril::app
