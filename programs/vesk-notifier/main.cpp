#include "programs/vesk-notifier/VeskNotifierCommand.h"

#include <QCoreApplication>
#include <iostream>

int main(int argc, char* argv[]) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // The bus connection expects an application object; nothing else of Qt looks at the arguments.
    int qtArgc = 1;
    QCoreApplication application(qtArgc, argv);
    return vestril::notifier::VeskNotifierCommand(vestril::notifier::ToolEnvironment::fromProcess())
        .run(arguments, std::cout, std::cerr);
}
