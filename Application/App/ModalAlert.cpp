/*
 * Runs message boxes modally and, when the environment asks, answers them by a timer that fires
 * inside the box's own event loop.
 */
#include "Application/App/ModalAlert.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <string>

namespace vestril::app {

namespace {

void answerActiveAlert() {
    auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The active modal widget may be none, or no message box; then nothing is clicked.
    if (alert == nullptr) {
        return;
    }
    QAbstractButton* button = alert->defaultButton();
    if (button == nullptr && !alert->buttons().isEmpty()) {
        button = alert->buttons().constFirst();
    }
    if (button != nullptr) {
        button->click();
    }
}

} // namespace

int runModal(QMessageBox& alert) {
    if (const char* delay = std::getenv("VESTRIL_TEST_ANSWER_ALERTS")) {
        int milliseconds = 0;
        try {
            milliseconds = std::stoi(delay);
        } catch (const std::exception&) {
        }
        // Text that is no number counts as 0, and a negative delay is raised to 0.
        QTimer::singleShot(std::max(milliseconds, 0), &alert, answerActiveAlert);
    }
    return alert.exec();
}

} // namespace vestril::app
