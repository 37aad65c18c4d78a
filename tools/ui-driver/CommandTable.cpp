/*
 * Ties each command word to its usage text, its help text and the function that runs it. The
 * functions share one signature, so a caller can look up a row by name and call it without knowing
 * the command. The two checks below let commands refuse bad arguments with uniform messages,
 * thrown as CommandError.
 */
#include "tools/ui-driver/Commands.h"

namespace vestril::uidriver {

// The table is built on the first call and lives until the process ends, so references to its rows
// stay valid. A new command needs a row here and a declaration in Commands.h.
const std::vector<Command>& commands() {
    static const std::vector<Command> table{
        {"wait", "MS", "let the application run for MS milliseconds", &runWait},
        {"post", "NOTIFICATION", "post a slide-navigation notification in the application", &runPost},
        {"set", "NAME VALUE", "set a variable (VALUE is the rest of the line)", &runSet},
        {"get", "NAME", "print a variable's value", &runGet},
        {"dump", "[PATH]", "the view at PATH and its visible children as JSON; every window without PATH",
         &runDump},
        {"click", "PATH", "click the view at PATH", &runClick},
        {"type", "PATH TEXT", "type TEXT into the view at PATH", &runType},
        {"select", "PATH TEXT", "choose the item TEXT of the list at PATH", &runSelect},
        {"key", "PATH SEQUENCE", "send the key sequence (Ctrl+Q) to the view at PATH", &runKey},
        {"appearance", "dark|light", "force the dark or the light appearance", &runAppearance},
        {"grab", "[--screen] FILE", "write a PNG picture of the window (of the whole screen) to FILE",
         &runGrab},
        {"log", "", "the log lines since the last log, as a JSON array", &runLog},
        {"menu", "MENU/ITEM", "choose an item of the main menu", &runMenu},
        {"relay", "navigate INDEX|jump OFFSET", "ask the slide relay for a move from a worker thread",
         &runRelay},
        {"notifications", "", "the slide-navigation notifications posted since the last notifications",
         &runNotifications},
        {"quit", "", "quit as the person does, through the quit gate", &runQuit},
    };
    return table;
}

void expectNoArguments(const std::string& command, const std::string& arguments) {
    if (!arguments.empty()) {
        throw CommandError(command + " takes no arguments");
    }
}

// Only emptiness is tested: expectArgument("click", "", "a PATH") throws "click needs a PATH",
// while a malformed path passes and is left to the command.
void expectArgument(const std::string& command, const std::string& arguments, const std::string& what) {
    if (arguments.empty()) {
        throw CommandError(command + " needs " + what);
    }
}

} // namespace vestril::uidriver
