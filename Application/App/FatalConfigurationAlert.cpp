#include "Application/App/FatalConfigurationAlert.h"

#include "Application/Core/ModalAlert.h"
#include "Application/Logging/Log.h"
#include "Application/Manager/AppManager.h"
#include "Application/UI/Appearance.h"

#include <QMessageBox>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>

namespace vestril::app {

void showFatalConfigurationAlert() {
    // The configuration is read before the application takes its look.
    Appearance::desktop().applyToApplication();
    QMessageBox alert;
    alert.setIcon(QMessageBox::Critical);
    alert.setText(QString::fromUtf8(AppManager::fatalAlertMessageText.data(),
                                    static_cast<qsizetype>(AppManager::fatalAlertMessageText.size())));
    // The text of "navigation.buttons.quit".
    QPushButton* quit = alert.addButton(QStringLiteral("Quit"), QMessageBox::AcceptRole);
    alert.setDefaultButton(quit);
    runModal(alert);
}

void exitAfterFatalConfigurationAlert() {
    showFatalConfigurationAlert();
    log().flush();
    std::fflush(nullptr);
    // Without unwinding: the caller may be deep inside the start-up.
    std::_Exit(0);
}

void exitBecauseOf(std::string_view description) {
    log().error(
        AppManager::configurationProblemMessage(VestrilError::underlyingError(std::string(description))));
    exitAfterFatalConfigurationAlert();
}

} // namespace vestril::app
