/*
 * Opens message boxes either without blocking or in a nested loop. For the first kind, a shared
 * state holds the callback and the name's number, and two signals lead to it: dismissal and
 * destruction. Whichever comes first gives the answer and frees the number; the other then finds
 * nothing left to do.
 */
#include "Application/Core/ModalAlert.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace vestril::app {

namespace {

// The numbers of the open alerts' names, on the main thread: 1 stands for "alert".
std::set<int>& takenNumbers() {
    static std::set<int> numbers;
    return numbers;
}

// Relies on the set being sorted: the first gap ends the walk. With 1, 2 and 4 taken it stops at 4
// and returns 3; with none taken it returns 1.
int takeLowestFreeNumber() {
    int number = 1;
    for (const int taken : takenNumbers()) {
        if (taken != number) {
            break;
        }
        ++number;
    }
    takenNumbers().insert(number);
    return number;
}

QString alertName(int number) {
    return number == 1 ? QStringLiteral("alert") : QStringLiteral("alert-%1").arg(number);
}

// None means the variable is unset. A negative number, or text that does not parse, counts as 0,
// so the click still comes.
std::optional<int> testAnswerDelay() {
    const char* delay = std::getenv("VESTRIL_TEST_ANSWER_ALERTS");
    if (delay == nullptr) {
        return std::nullopt;
    }
    try {
        return std::max(std::stoi(delay), 0);
    } catch (const std::exception&) {
        return 0;
    }
}

void answerWithDefaultButton(QMessageBox& alert) {
    QAbstractButton* button = alert.defaultButton();
    if (button == nullptr && !alert.buttons().isEmpty()) {
        button = alert.buttons().constFirst();
    }
    if (button != nullptr) {
        button->click();
    }
}

void answerLaterInTests(QMessageBox& alert) {
    if (const auto delay = testAnswerDelay()) {
        QTimer::singleShot(*delay, &alert, [alert = QPointer<QMessageBox>(&alert)] {
            // An alert already dismissed by then is not clicked.
            if (alert && alert->isVisible()) {
                answerWithDefaultButton(*alert);
            }
        });
    }
}

// What one open alert still owes: its answer, and its name's number back.
struct OpenAlert {
    AlertAnswer answered;
    std::optional<int> number;

    void releaseNumber() {
        if (number) {
            takenNumbers().erase(*number);
            number.reset();
        }
    }
    void answer(QAbstractButton* clicked) {
        // Freed before the callback runs, so an alert opened from inside it can take the number.
        releaseNumber();
        if (AlertAnswer done = std::move(answered)) {
            // Cleared before the call: a moved-from function is unspecified, and destruction of
            // the alert calls here again.
            answered = nullptr;
            done(clicked);
        }
    }
};

} // namespace

void openAlert(QMessageBox* alert, AlertAnswer answered) {
    auto state = std::make_shared<OpenAlert>();
    state->answered = std::move(answered);
    if (alert->objectName().isEmpty()) {
        state->number = takeLowestFreeNumber();
        alert->setObjectName(alertName(*state->number));
    }
    QObject::connect(alert, &QDialog::finished, alert, [alert, state](int) {
        // A later alert may take the name at once: this one, gone from the screen, no longer has it.
        if (state->number) {
            alert->setObjectName(QString());
        }
        QAbstractButton* clicked = alert->clickedButton();
        // Deferred, because the alert is still emitting its signal; the clicked button stays valid
        // during the callback.
        alert->deleteLater();
        state->answer(clicked);
    });
    // Its window deleted it before it was answered.
    QObject::connect(alert, &QObject::destroyed, [state] { state->answer(nullptr); });
    // Set before show(), since changing the modality of a visible window has no effect until it is
    // shown again.
    if (alert->windowModality() == Qt::NonModal) {
        alert->setWindowModality(Qt::ApplicationModal);
    }
    answerLaterInTests(*alert);
    alert->show();
}

int runModal(QMessageBox& alert) {
    answerLaterInTests(alert);
    return alert.exec();
}

} // namespace vestril::app
