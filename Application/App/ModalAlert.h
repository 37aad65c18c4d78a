#pragma once

class QMessageBox;

namespace vestril::app {

// Runs an alert modally and gives the button that dismissed it. The one seam for tests: when the
// environment names "VESTRIL_TEST_ANSWER_ALERTS" (milliseconds), a timer started before the alert
// runs clicks the default button (else the first) of the active modal alert after that time. The
// alert is shown either way; nothing skips it.
int runModal(QMessageBox& alert);

} // namespace vestril::app
