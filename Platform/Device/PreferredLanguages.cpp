/*
 * Converts the system locale's interface languages from Qt strings to UTF-8 standard strings, one
 * for one and in Qt's order.
 */
#include "Platform/Device/PreferredLanguages.h"

#include <QLocale>
#include <QStringList>

namespace vestril::platform {

std::vector<std::string> preferredLanguages() {
    std::vector<std::string> languages;
    for (const QString& language : QLocale::system().uiLanguages()) {
        languages.push_back(language.toStdString());
    }
    return languages;
}

} // namespace vestril::platform
