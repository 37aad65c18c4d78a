#pragma once

#include <functional>

class QAbstractButton;
class QMessageBox;

namespace vestril::app {

// Called once with the button that dismissed an alert: none when it went without one (its window
// closed under it).
using AlertAnswer = std::function<void(QAbstractButton* clicked)>;

// Opens an alert without waiting for it, so that timers, triggers and other alerts go on while it
// is up: modal to its window as the caller set it, else to the application. An alert without a
// name of its own is named "alert" or "alert-N", N the lowest number (from 2) no other open alert
// holds. `answered` gets the answer the moment the alert is dismissed; the alert is deleted after.
//
// The one seam for tests: when the environment names "VESTRIL_TEST_ANSWER_ALERTS" (milliseconds),
// every alert's default button (else its first) is clicked that long after the alert opened. The
// alert is shown either way; nothing skips it.
void openAlert(QMessageBox* alert, AlertAnswer answered = {});

// Runs an alert in a loop of its own until it is dismissed, with the same seam, and gives its
// result. Only for the alert the process ends after, which may come before the event loop runs.
int runModal(QMessageBox& alert);

} // namespace vestril::app
