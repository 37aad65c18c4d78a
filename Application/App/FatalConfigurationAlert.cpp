#include "Application/App/FatalConfigurationAlert.h"

#include "Application/App/ModalAlert.h"
#include "Application/Logging/Log.h"

#include <QMessageBox>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>

namespace vestril::app {

std::string configurationProblemMessage(std::string_view description) {
    return "A problem occurred while retrieving configuration: " + std::string(description);
}

void showFatalConfigurationAlert() {
    QMessageBox alert;
    alert.setIcon(QMessageBox::Critical);
    alert.setText(QStringLiteral("The configuration file is incorrect"));
    // The text of "navigation.buttons.quit".
    QPushButton* quit = alert.addButton(QStringLiteral("Quit"), QMessageBox::AcceptRole);
    alert.setDefaultButton(quit);
    runModal(alert);
}

void exitBecauseOf(std::string_view description) {
    log().error(configurationProblemMessage(description));
    showFatalConfigurationAlert();
    log().flush();
    std::fflush(nullptr);
    // Without unwinding: the caller may be deep inside the start-up.
    std::_Exit(0);
}

} // namespace vestril::app
