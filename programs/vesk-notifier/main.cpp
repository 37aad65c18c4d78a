/*
 * Runs the command line on the process's own arguments, environment and standard streams, and
 * exits with its status.
 */
#include "programs/vesk-notifier/VeskNotifierCommand.h"

#include <iostream>

int main(int argc, char* argv[]) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return vestril::notifier::VeskNotifierCommand(vestril::notifier::ToolEnvironment::fromProcess())
        .run(arguments, std::cout, std::cerr);
}
