/*
 * Gives each command test a temporary home, bash as the shell and captured output streams.
 */
#include "programs/vesk-notifier/tests/CommandTestSupport.h"

#include "programs/vesk-notifier/VeskNotifierCommand.h"

#include <sstream>

namespace vestril::notifier::test {

CommandTest::CommandTest() {
    application();
    std::filesystem::create_directory(home());
    m_environment.homeDirectory = home();
    m_environment.shell = "/bin/bash";
    // Never the machine's own folder.
    m_environment.bashCompletionDirectory = m_home.path() / "bash_completion.d";
}

Outcome CommandTest::run(const std::vector<std::string>& arguments) const {
    std::ostringstream out;
    std::ostringstream err;
    // The command gets a copy of m_environment on each run, so a test can change the environment
    // between two runs.
    const int status = VeskNotifierCommand(m_environment).run(arguments, out, err);
    return {status, out.str(), err.str()};
}

} // namespace vestril::notifier::test
