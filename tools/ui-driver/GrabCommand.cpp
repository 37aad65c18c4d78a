#include "tools/ui-driver/Commands.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace vestril::uidriver {

std::string runGrab(Driver& driver, const std::string& arguments) {
    expectArgument("grab", arguments, "a FILE");
    QWidget* window = driver.mainWindow();
    if (!window) {
        throw CommandError("no window is shown");
    }
    const QImage picture = window->grab().toImage();
    if (picture.isNull() || !picture.save(QString::fromStdString(arguments), "PNG")) {
        throw CommandError("cannot write a picture to '" + arguments + "'");
    }
    return "ok";
}

} // namespace vestril::uidriver
