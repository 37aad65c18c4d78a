#pragma once

#include <QProcess>

#include <gtest/gtest.h>

#include <string>

namespace vestril::uidriver::test {

// Sends one command line to the running driver and gives the line it answers; fails the test
// (with the driver's standard error) when no answer comes.
inline std::string askDriver(QProcess& driver, const std::string& command) {
    driver.write(QByteArray::fromStdString(command + "\n"));
    while (!driver.canReadLine()) {
        if (!driver.waitForReadyRead(20000)) {
            ADD_FAILURE() << "no answer to '" << command
                          << "'; standard error: " << driver.readAllStandardError().toStdString();
            return {};
        }
    }
    return driver.readLine().trimmed().toStdString();
}

} // namespace vestril::uidriver::test
