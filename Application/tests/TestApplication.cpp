/*
 * Builds one QApplication on first use, with static arguments because Qt keeps referring to argc
 * and argv.
 */
#include "Application/tests/TestApplication.h"

#include <QApplication>

namespace vestril::app::test {

QGuiApplication& guiApplication() {
    static int argc = 1;
    static char name[] = "VestrilTests";
    static char* argv[] = {name, nullptr};
    static auto* instance = new QApplication(argc, argv);
    return *instance;
}

} // namespace vestril::app::test
