#pragma once

#include "Platform/tests/TestSupport.h"

#include <QProcess>
#include <QTemporaryDir>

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

// Checks done() and, while it is false, has the driver wait 100 ms (the application runs meanwhile)
// and checks again, at most `waits` times: a bound of waits × 100 ms. Gives whether done() came
// true. A wait not answered "ok" ends the poll as a fatal failure: the answers are out of step.
template <typename Done> bool pollDriver(QProcess& driver, int waits, Done&& done) {
    for (int wait = 0; !done(); ++wait) {
        if (wait == waits) {
            return false;
        }
        const std::string answer = askDriver(driver, "wait 100");
        if (answer != "ok") {
            [&answer] { FAIL() << "'wait 100' answered '" << answer << "'"; }();
            return false;
        }
    }
    return true;
}

// Asks the command until its answer is accepted, as pollDriver bounds it; the last answer.
template <typename Accepted>
std::string askUntil(QProcess& driver, const std::string& command, int waits, Accepted&& accepted) {
    std::string answer;
    pollDriver(driver, waits, [&] { return accepted(answer = askDriver(driver, command)); });
    return answer;
}

// A test that starts the driver on a configuration in its own folder: skipped unless run by an
// administrator (the only owner whose configuration files the application accepts); the driver is
// ended with the test.
class DriverTest : public testing::Test {
protected:
    void SetUp() override {
        if (!platform::test::runningAsAdministrator()) {
            GTEST_SKIP() << "the application accepts configuration files of root or an administrator only";
        }
        ASSERT_TRUE(m_folder.isValid());
    }

    void TearDown() override {
        if (m_driver.state() != QProcess::NotRunning) {
            m_driver.kill();
            m_driver.waitForFinished(5000);
        }
    }

    std::string ask(const std::string& command) { return askDriver(m_driver, command); }

    QTemporaryDir m_folder;
    QProcess m_driver;
};

} // namespace vestril::uidriver::test
