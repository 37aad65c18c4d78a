/*
 * Turns an input line into a one-line answer: answer settles pending layouts, answerOf splits off
 * the command's name, looks it up in commands() and runs it, and oneLine flattens the result.
 * Exceptions derived from std::exception become "error: " texts on the way. The help is built from
 * the same table that dispatches the commands, so a command added there appears in both.
 */
#include "tools/ui-driver/UiDriver.h"

#include "tools/UsageRows.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

namespace vestril::uidriver {

namespace {

// The carriage return counts as a blank, so a line that ended in "\r\n" loses its leftover "\r".
bool isBlank(char character) {
    return character == ' ' || character == '\t' || character == '\r';
}

// The backward search is bounded by begin. For a text of blanks alone, begin is already the end,
// so that range is empty and the result is an empty string.
std::string trimmed(const std::string& text) {
    auto begin = std::find_if_not(text.begin(), text.end(), isBlank);
    auto end = std::find_if_not(text.rbegin(), std::string::const_reverse_iterator(begin), isBlank).base();
    return std::string(begin, end);
}

} // namespace

// The named window wins wherever it stands in the list, so the first visible one is only
// remembered until the loop ends. Null when nothing is visible.
QWidget* Driver::mainWindow() const {
    QWidget* first = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible()) {
            continue;
        }
        if (widget->objectName() == QStringLiteral("main-window")) {
            return widget;
        }
        if (!first) {
            first = widget;
        }
    }
    return first;
}

// Outer blanks go, inner ones stay: "  set  name  a b " gives "set" and "name  a b". A single word
// leaves the second part empty, and a blank text leaves both empty.
std::pair<std::string, std::string> splitFirstWord(const std::string& text) {
    const std::string line = trimmed(text);
    const auto end = std::find_if(line.begin(), line.end(), isBlank);
    const auto rest = std::find_if_not(end, line.end(), isBlank);
    return {std::string(line.begin(), end), std::string(rest, line.end())};
}

std::string usage() {
    std::string text =
        "usage: vestril-ui-driver -c FILE [--display DISPLAY] [--answers FD]\n"
        "\n"
        "Runs the application on the configuration (offscreen unless a display is given),\n"
        "without the login relaunch, and answers one line for each command line read on\n"
        "standard input: \"ok\", a value, a JSON document, or \"error: \" and why. The answers\n"
        "go to the standard output it was started with (or to FD); everything the\n"
        "application prints goes to standard error.\n"
        "\n"
        "Commands:\n";
    std::vector<std::pair<std::string, std::string_view>> rows;
    for (const auto& command : commands()) {
        std::string left(command.name);
        if (!command.argumentsHelp.empty()) {
            left += " " + std::string(command.argumentsHelp);
        }
        rows.emplace_back(left, command.summary);
    }
    return text + tools::usageRows(rows);
}

namespace {

std::string answerOf(Driver& driver, const std::string& line) {
    const auto [name, arguments] = splitFirstWord(line);
    if (name.empty()) {
        return "error: empty command";
    }
    for (const auto& command : commands()) {
        if (command.name == name) {
            // CommandError has to be caught first, since it is itself a std::exception. Its text
            // is answered as it stands, while other exceptions are prefixed with the command's
            // name.
            try {
                return command.run(driver, arguments);
            } catch (const CommandError& error) {
                return std::string("error: ") + error.what();
            } catch (const std::exception& error) {
                return std::string("error: ") + name + " failed: " + error.what();
            }
        }
    }
    return "error: unknown command '" + name + "'";
}

} // namespace

// Replaces character for character, so "\r\n" becomes two blanks and the length stays the same.
std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}

std::string answer(Driver& driver, const std::string& line) {
    // The views as a person sees them: laid out, however soon after a change the command comes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // One line each, whatever the texts it quotes hold.
    return oneLine(answerOf(driver, line));
}

// The queued connection postpones the work even when the caller is already on the context's
// thread. If the context is destroyed before its turn comes, Qt discards the call.
void afterAnswer(QObject& context, std::function<void()> work) {
    QMetaObject::invokeMethod(&context, std::move(work), Qt::QueuedConnection);
}

} // namespace vestril::uidriver
