/*
 * Turns a CLI11 command tree into the text of a bash or zsh completion script. The options and
 * visible subcommands are first copied into plain models, so the two script writers need nothing
 * from CLI11 and describe the same command line. The values offered after an option come from the
 * caller's map, keyed by the option's address, so the map must be built from the same tree that is
 * passed in. No state is kept between calls.
 */
#include "programs/vesk-notifier/CompletionScript.h"

#include <sstream>

namespace vestril::notifier {

namespace {

struct OptionModel {
    std::vector<std::string> names; // "-s", "--state"
    std::string description;
    bool takesValue = false;
    // Empty when the caller gave no values for the option. The option still takes a value then,
    // but neither script suggests one.
    std::vector<std::string> choices;
};

struct CommandModel {
    std::string name;
    std::string description;
    std::vector<OptionModel> options;
    std::vector<std::string> positionals; // their descriptions
};

// Keeps the options that have a dashed name, in the order they were added. Pure positionals are
// skipped here; visibleSubcommands collects those separately.
std::vector<OptionModel> optionsOf(const CLI::App& command, const CompletionScript::ValueChoices& choices) {
    std::vector<OptionModel> options;
    for (const CLI::Option* option : command.get_options()) {
        if (!option->nonpositional()) {
            continue;
        }
        OptionModel model;
        // CLI11 stores the names without their dashes, so they are put back here: "s" becomes "-s"
        // and "state" becomes "--state". Short names come first.
        for (const auto& name : option->get_snames()) {
            model.names.push_back("-" + name);
        }
        for (const auto& name : option->get_lnames()) {
            model.names.push_back("--" + name);
        }
        model.description = option->get_description();
        // A flag expects no items and gives false; an option bound to a string expects one and
        // gives true.
        model.takesValue = option->get_items_expected_max() > 0;
        // The lookup compares pointers, not names, so two subcommands may have options of the same
        // name with different values.
        if (const auto found = choices.find(option); found != choices.end()) {
            model.choices = found->second;
        }
        options.push_back(std::move(model));
    }
    return options;
}

// The overload with a filter goes through the registered subcommands, while the one without
// arguments gives only those met in parsing. The script must not depend on what was typed in this
// run, so the filter is needed.
std::vector<CommandModel> visibleSubcommands(const CLI::App& root,
                                             const CompletionScript::ValueChoices& choices) {
    std::vector<CommandModel> commands;
    // An empty group hides a subcommand from help, and so from completion.
    for (const CLI::App* command :
         root.get_subcommands([](const CLI::App* candidate) { return !candidate->get_group().empty(); })) {
        CommandModel model{command->get_name(), command->get_description(), optionsOf(*command, choices), {}};
        for (const CLI::Option* option : command->get_options()) {
            if (option->get_positional()) {
                // The text becomes the hint that zsh shows for the argument; the name stands in
                // when there is no description, so that the hint is not blank.
                model.positionals.push_back(option->get_description().empty() ? option->get_name()
                                                                              : option->get_description());
            }
        }
        commands.push_back(std::move(model));
    }
    return commands;
}

// The separator goes in only once there is text before it: "-s" and "--state" with "|" give
// "-s|--state", and an empty list gives an empty string.
std::string joined(const std::vector<std::string>& words, const std::string& separator = " ") {
    std::string text;
    for (const auto& word : words) {
        text += (text.empty() ? "" : separator) + word;
    }
    return text;
}

// Both scripts define and register their function under this name, so it is derived in one place:
// "vesk-notifier" gives "_vesk_notifier".
std::string functionName(const std::string& program) {
    std::string name = "_" + program;
    for (char& character : name) {
        if (character == '-') {
            character = '_';
        }
    }
    return name;
}

// A text inside the single quotes of an _arguments or _describe item.
std::string zshQuoted(const std::string& text) {
    std::string quoted;
    for (const char character : text) {
        if (character == '\'') {
            // A single-quoted shell string cannot contain a quote, so the string is closed, an
            // escaped quote is added and the string is opened again: don't becomes don'\''t.
            quoted += "'\\''";
        } else if (character == '[' || character == ']' || character == ':' || character == '\\') {
            // Brackets enclose an option's description and colons separate the fields of an item,
            // so in plain text they need a backslash: "a:b" becomes "a\:b". The backslash itself
            // is doubled for the same reason.
            quoted += '\\';
            quoted += character;
        } else {
            quoted += character;
        }
    }
    return quoted;
}

std::vector<std::string> allNames(const std::vector<OptionModel>& options) {
    std::vector<std::string> names;
    for (const auto& option : options) {
        names.insert(names.end(), option.names.begin(), option.names.end());
    }
    return names;
}

// The written function looks through the words before the cursor for the first known subcommand,
// then picks a word list by subcommand and previous word. For "monitor -s i" the command is
// monitor and the previous word is -s, so the list holds the state values, and compgen keeps those
// starting with "i". Before a subcommand is typed, the list holds the subcommands and the root
// options.
std::string bashScript(const std::string& program, const std::vector<OptionModel>& rootOptions,
                       const std::vector<CommandModel>& commands) {
    std::vector<std::string> commandNames;
    for (const auto& command : commands) {
        commandNames.push_back(command.name);
    }
    std::ostringstream script;
    const std::string function = functionName(program);
    script << "# bash completion for " << program << "\n\n"
           << function << "() {\n"
           << "    local cur=\"${COMP_WORDS[COMP_CWORD]}\"\n"
           << "    local prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
           << "    local command=\"\" words=\"\" i\n"
           << "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
           << "        case \"${COMP_WORDS[i]}\" in\n"
           << "            " << joined(commandNames, "|") << ")\n"
           << "                command=\"${COMP_WORDS[i]}\"\n"
           << "                break\n"
           << "                ;;\n"
           << "        esac\n"
           << "    done\n"
           << "    case \"$command\" in\n"
           << "        \"\")\n"
           << "            words=\"" << joined(commandNames) << " " << joined(allNames(rootOptions)) << "\"\n"
           << "            ;;\n";
    for (const auto& command : commands) {
        script << "        " << command.name << ")\n"
               << "            case \"$prev\" in\n";
        // Bash takes the first matching case branch, so the options with a value must be written
        // before the "*" branch. An option without choices gets an empty list, which keeps option
        // names from being offered where its value belongs.
        for (const auto& option : command.options) {
            if (option.takesValue) {
                script << "                " << joined(option.names, "|") << ")\n"
                       << "                    words=\"" << joined(option.choices) << "\"\n"
                       << "                    ;;\n";
            }
        }
        script << "                *)\n"
               << "                    words=\"" << joined(allNames(command.options)) << "\"\n"
               << "                    ;;\n"
               << "            esac\n"
               << "            ;;\n";
    }
    // Reading the matches line by line makes one reply of each line, without splitting it or
    // expanding wildcards. The loop reads from a process substitution and not from a pipe, because
    // a piped loop would run in a subshell and its additions to COMPREPLY would be lost.
    script << "    esac\n"
           << "    COMPREPLY=()\n"
           << "    local word\n"
           << "    while IFS= read -r word; do\n"
           << "        COMPREPLY+=(\"$word\")\n"
           << "    done < <(compgen -W \"$words\" -- \"$cur\")\n"
           << "}\n\n"
           << "complete -F " << function << " " << program << "\n";
    return script.str();
}

// Writes one _arguments item per option. A state option with the values a and b becomes '(-s
// --state)'{-s+,--state=}'[text]:value:(a b)', where the leading list stops zsh from offering
// either name again once one is present. The lines end in a backslash, so the caller must write
// something after them that continues the command.
void writeZshArguments(std::ostream& script, const std::vector<OptionModel>& options,
                       const std::string& indent) {
    for (const auto& option : options) {
        const std::string exclusions = "'(" + joined(option.names) + ")'";
        std::string names;
        for (const auto& name : option.names) {
            // "-s+" and "--state=": the value may follow attached or as the next word.
            const std::string suffix = option.takesValue ? (name.rfind("--", 0) == 0 ? "=" : "+") : "";
            names += (names.empty() ? "" : ",") + name + suffix;
        }
        // The braces stay outside the quotes so that zsh expands them into one item per name. A
        // single name is written without braces, since zsh would not expand those.
        script << indent << exclusions << (option.names.size() > 1 ? "{" + names + "}" : names) << "'["
               << zshQuoted(option.description) << "]";
        if (option.takesValue) {
            // A blank action tells _arguments that a value is needed but that there is nothing to
            // suggest.
            script << ":value:" << (option.choices.empty() ? " " : "(" + joined(option.choices) + ")");
        }
        script << "' \\\n";
    }
}

// The written function works in two stages. The first _arguments call handles the root options and
// sets the state to command for the first word or to argument for the later ones; the case after
// it then completes that state.
std::string zshScript(const std::string& program, const std::vector<OptionModel>& rootOptions,
                      const std::vector<CommandModel>& commands) {
    std::ostringstream script;
    const std::string function = functionName(program);
    script << "#compdef " << program << "\n\n"
           << function << "() {\n"
           << "    local context state state_descr line\n"
           << "    typeset -A opt_args\n"
           << "    _arguments -C \\\n";
    writeZshArguments(script, rootOptions, "        ");
    // The "*::" form narrows words to the remaining arguments, which is why $words[1] below is the
    // subcommand and not the program.
    script << "        '1: :->command' \\\n"
           << "        '*:: :->argument' && return\n"
           << "    case $state in\n"
           << "        command)\n"
           << "            local -a commands\n"
           << "            commands=(\n";
    for (const auto& command : commands) {
        // _describe splits an item at its first unescaped colon, so name and description are
        // escaped separately and only the colon between them stays bare.
        script << "                '" << zshQuoted(command.name) << ":" << zshQuoted(command.description)
               << "'\n";
    }
    script << "            )\n"
           << "            _describe -t commands '" << program << " command' commands\n"
           << "            ;;\n"
           << "        argument)\n"
           << "            case $words[1] in\n";
    for (const auto& command : commands) {
        script << "                " << command.name << ")\n"
               << "                    _arguments \\\n";
        writeZshArguments(script, command.options, "                        ");
        for (const auto& positional : command.positionals) {
            script << "                        ':" << zshQuoted(positional) << ": ' \\\n";
        }
        // This line also ends the chain of backslashes from the options and positionals, so it has
        // to follow them directly.
        script << "                        && return\n"
               << "                    ;;\n";
    }
    script << "            esac\n"
           << "            ;;\n"
           << "    esac\n"
           << "}\n\n"
           // Loaded from the function path, the file is the function's body; sourced, it registers itself.
           << "if [[ $zsh_eval_context[-1] == loadautofunc ]]; then\n"
           << "    " << function << " \"$@\"\n"
           << "else\n"
           << "    compdef " << function << " " << program << "\n"
           << "fi\n";
    return script.str();
}

} // namespace

// The shell decides only which writer runs; both receive the same models. The root's name becomes
// the program name in the script, so it must be the name the user types.
std::string CompletionScript::generate(const CLI::App& root, Shell shell, const ValueChoices& choices) {
    const auto rootOptions = optionsOf(root, choices);
    const auto commands = visibleSubcommands(root, choices);
    switch (shell) {
    case Shell::bash:
        return bashScript(root.get_name(), rootOptions, commands);
    case Shell::zsh:
        return zshScript(root.get_name(), rootOptions, commands);
    }
    // Reached only with a value outside the enum.
    return {};
}

} // namespace vestril::notifier
