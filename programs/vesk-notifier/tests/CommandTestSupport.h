#pragma once

#include "Notifier/tests/TestSupport.h"
#include "programs/vesk-notifier/ToolEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vestril::notifier::test {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the tool's command line in this process, in a home folder of its own and with bash as the shell.
class CommandTest : public ::testing::Test {
protected:
    CommandTest();

    Outcome run(const std::vector<std::string>& arguments) const;

    std::filesystem::path home() const { return m_home.path() / "home"; }

    TemporaryFolder m_home;
    ToolEnvironment m_environment;
};

} // namespace vestril::notifier::test
