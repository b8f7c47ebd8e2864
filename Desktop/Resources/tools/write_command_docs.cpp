// Writes what documents the two programs' command lines, from the tables
// their parsers read (nemra-cli's CLI11 commands, the viewer's option
// table), when they are built, so that the help texts, the man pages and
// the shell completions cannot tell different stories:
//
//   write_command_docs man PROGRAM TEMPLATE OUT
//       the man page's scdoc source: TEMPLATE with @COMMANDS@ and @OPTIONS@
//       replaced by the program's lists
//   write_command_docs bash|zsh|fish PROGRAM OUT
//       the shell's completion of PROGRAM (nemra or nemra-cli)
//
// OUT is written only when its content changes.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <exception>
#include <string>
#include <vector>

#include "NToolFiles.h"
#include "NCliOptions.h"
#include "NemraLaunchOptions.h"

namespace {

// One option of a program, and the commands that take it (none: the
// program itself).
struct DocOption {
    std::string name;  // "--mode"
    std::string value; // "box|points|wire|flat|smooth", "WxH", or empty
    std::string help;  // one line
    std::vector<std::string> commands;
    // The values to complete: the choices of "a|b|c", or files for a path.
    std::vector<std::string> choices() const {
        std::vector<std::string> list;
        // A value without a bar, such as "WxH", is one placeholder and not a choice, so the list
        // stays empty and the shell writers go on to their other cases.
        if (value.find('|') == std::string::npos)
            return list;
        std::stringstream in(value);
        for (std::string item; std::getline(in, item, '|');)
            list.push_back(item);
        return list;
    }
    // Only the exact value "PNG" counts as a path; a file option with another placeholder gets no
    // file names completed for its value.
    bool takesFile() const { return value == "PNG"; }
};

struct DocCommand {
    std::string name;
    std::string help;
    // Only the man page shows these; the completions offer file names for the arguments after a
    // command.
    std::vector<std::string> positionals; // "IN", "OUT"
};

// What the writers below work from, whichever parser it came from. An empty commands list means a
// program without subcommands, and the shell writers choose their layout by it.
struct DocProgram {
    std::string name;
    std::vector<DocCommand> commands;
    std::vector<DocOption> options;
};

// Sets up the real parser without parsing anything and reads its commands and options back.
// Options are merged by name: when two commands both take one, there is a single DocOption with
// both names in its commands.
DocProgram cliProgram() {
    NCliOptions bound;
    CLI::App app;
    describeCli(app, bound);
    DocProgram program{"nemra-cli", {}, {}};
    // These two have no commands, which marks them as the program's own. Being added first, they
    // also lead every list made from options.
    program.options.push_back({"--help", "", "print the help (of COMMAND after it) and exit", {}});
    program.options.push_back({"--version", "", "print the version and exit", {}});
    // The empty filter asks CLI11 for all the subcommands; without an argument it would give only
    // those met while parsing, and nothing is parsed here.
    for (const CLI::App* sub : app.get_subcommands({})) {
        DocCommand command{sub->get_name(), sub->get_description(), {}};
        for (const CLI::Option* option : sub->get_options()) {
            if (option->get_positional()) {
                command.positionals.push_back(option->get_name(true));
                continue;
            }
            const std::string name = option->get_name();
            // The program's entry above already stands for each command's own --help; optionsOf
            // gives it to the commands.
            if (name == "--help")
                continue;
            // A later command only adds its name to an entry that exists. The value and help text
            // stay those of the first command that had the option, so a difference between
            // commands does not show.
            bool known = false;
            for (DocOption& doc : program.options)
                if (doc.name == name) {
                    doc.commands.push_back(command.name);
                    known = true;
                }
            // An option that expects no items is a flag. Its value is left empty, which the
            // writers take to mean that no word follows it.
            if (!known)
                program.options.push_back({name,
                                           option->get_items_expected_max() == 0
                                               ? std::string()
                                               : option->get_type_name(),
                                           option->get_description(),
                                           {command.name}});
        }
        program.commands.push_back(command);
    }
    return program;
}

// The viewer's options all belong to the program itself, so their commands stay empty. The table's
// "--" is left out because manOptions writes that entry itself and the completions need a name
// after the dashes.
DocProgram viewerProgram() {
    DocProgram program{"nemra", {}, {}};
    for (const NemraLaunchOptionInfo& info : nemraLaunchOptionTable())
        if (std::string(info.name) != "--")
            program.options.push_back({info.name, info.value, info.help, {}});
    return program;
}

std::string joined(const std::vector<std::string>& items, const char* between) {
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : between) + item;
    return text;
}

// scdoc: *bold*, _underlined_; a literal * or _ escaped.
std::string scdocText(const std::string& text) {
    std::string out;
    for (const char c : text) {
        // The backslash is escaped too, or one in the text would act on the character after it:
        // a_b becomes a\_b.
        if (c == '*' || c == '_' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

// One paragraph for each command: its name in bold and its positionals underlined, then the help
// on a line indented by a tab. The empty line keeps the next command apart.
std::string manCommands(const DocProgram& program) {
    std::string text;
    for (const DocCommand& command : program.commands) {
        text += "*" + command.name + "*";
        for (const std::string& positional : command.positionals)
            text += " _" + positional + "_";
        text += "\n\t" + scdocText(command.help) + "\n\n";
    }
    return text;
}

std::string manOptions(const DocProgram& program) {
    std::string text;
    for (const DocOption& option : program.options) {
        text += "*" + option.name + "*";
        if (!option.value.empty())
            text += " _" + scdocText(option.value) + "_";
        text += "\n\t";
        // An option of certain commands has them named before its help, as in "(a, b) help"; one
        // of the program itself has no such list.
        if (!option.commands.empty())
            text += "(" + joined(option.commands, ", ") + ") ";
        text += scdocText(option.help) + "\n\n";
    }
    if (program.name == "nemra")
        text += "*--*\n\tThe arguments after it are files, even those that start with a dash.\n\n";
    else
        text += "*--*\n\tEnds the options: the arguments after it are files, even those that "
                "start with a dash.\n\n";
    return text;
}

// The search goes on after the inserted value, so a value that contains the key is not expanded
// again and the loop ends. The key must not be empty, as an empty one is found at every position.
std::string replaced(std::string text, const std::string& key, const std::string& value) {
    for (size_t at = text.find(key); at != std::string::npos;
         at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

// Options a command (or, for "", the program) takes.
std::vector<const DocOption*> optionsOf(const DocProgram& program, const std::string& command) {
    // The pointers lead into program.options, so the list is good only while the program lives and
    // its options are not added to.
    std::vector<const DocOption*> list;
    for (const DocOption& option : program.options) {
        // A command takes the program's --help, not its --version.
        bool takes = option.commands.empty() && (command.empty() || option.name == "--help");
        // An option that names commands is taken by those alone. For "" none of them matches,
        // which leaves the options without commands.
        for (const std::string& c : option.commands)
            takes = takes || c == command;
        if (takes)
            list.push_back(&option);
    }
    return list;
}

// Nothing is special inside single quotes but the quote itself, so each one closes the word, adds
// an escaped quote and opens it again: don't becomes 'don'\''t'.
std::string shellWord(const std::string& text) {
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Gives the bash function a name without dashes: nemra-cli becomes _nemra_cli.
std::string functionName(const DocProgram& program) {
    std::string name = "_" + program.name;
    for (char& c : name)
        if (c == '-')
            c = '_';
    return name;
}

// The script written here tries its answers in order: the value of the option just before the
// cursor, then option names for a word that starts with a dash, then command names while none is
// typed, and file names last. Each earlier answer returns, so the later ones do not overwrite
// COMPREPLY.
std::string bash(const DocProgram& program) {
    std::ostringstream out;
    const std::string fn = functionName(program);
    out << "# bash completion of " << program.name << ", written from its option table.\n"
        << fn << "() {\n"
        << "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} cmd= w\n";
    std::vector<std::string> names;
    for (const DocCommand& command : program.commands)
        names.push_back(command.name);
    // The slice runs from the first argument up to the word before the cursor: with the cursor on
    // word 3 it holds words 1 and 2. The first command name found wins. Without commands the loop
    // is left out, since its case pattern would be empty.
    if (!names.empty())
        out << "  for w in \"${COMP_WORDS[@]:1:COMP_CWORD-1}\"; do\n"
            << "    case $w in " << joined(names, "|") << ") cmd=$w; break ;; esac\n"
            << "  done\n";
    out << "  case $prev in\n";
    for (const DocOption& option : program.options) {
        // A flag gets no case here, so the word after it is completed like any other.
        if (option.value.empty())
            continue;
        const std::vector<std::string> choices = option.choices();
        out << "    " << option.name << ") ";
        // A choice offers its words and a PNG value offers file names. Any other value, such as
        // "WxH", gets an empty reply and returns, or the file names at the end would be offered
        // for it.
        if (!choices.empty())
            out << "COMPREPLY=($(compgen -W " << shellWord(joined(choices, " "))
                << " -- \"$cur\")); return ;;\n";
        else if (option.takesFile())
            out << "COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n";
        else
            out << "COMPREPLY=(); return ;;\n";
    }
    out << "  esac\n"
        << "  case $cmd in\n";
    std::vector<std::string> scopes = names;
    // The empty scope stands for a line with no command on it yet, and matches the cmd= that the
    // script starts with.
    scopes.insert(scopes.begin(), "");
    for (const std::string& scope : scopes) {
        std::vector<std::string> words;
        for (const DocOption* option : optionsOf(program, scope))
            words.push_back(option->name);
        out << "    " << (scope.empty() ? "''" : scope) << ")\n"
            << "      if [[ $cur == -* ]]; then\n"
            << "        COMPREPLY=($(compgen -W " << shellWord(joined(words, " "))
            << " -- \"$cur\")); return\n"
            << "      fi\n";
        // Only a program with commands, and none typed yet, offers their names and returns. The
        // other scopes leave the case and reach the file names below.
        if (scope.empty() && !names.empty())
            out << "      COMPREPLY=($(compgen -W " << shellWord(joined(names, " "))
                << " -- \"$cur\")); return ;;\n";
        else
            out << "      ;;\n";
    }
    out << "  esac\n"
        << "  COMPREPLY=($(compgen -f -- \"$cur\"))\n"
        << "}\n"
        << "complete -o filenames -F " << fn << " " << program.name << "\n";
    return out.str();
}

// zsh's _arguments entries: brackets and colons in the help would end its
// fields.
std::string zshHelp(const std::string& text) {
    std::string out;
    // For example "size [px]: both" becomes "size (px)\: both".
    for (const char c : text) {
        if (c == '[')
            out += '(';
        else if (c == ']')
            out += ')';
        else if (c == ':')
            out += "\\:";
        else
            out += c;
    }
    return out;
}

// An option --mode with the value "box|wire" and the help "how" becomes '--mode[how]:mode:(box
// wire)'. The quoting comes last, over the whole entry, so that quotes in the help are covered as
// well.
std::string zshSpec(const DocOption& option) {
    std::string entry = option.name + "[" + zshHelp(option.help) + "]";
    if (option.value.empty())
        return shellWord(entry);
    const std::vector<std::string> choices = option.choices();
    // The part after the help is the value's label and what completes it. A plain placeholder gets
    // a blank action, so zsh shows it as a hint and offers nothing. The label is the name without
    // its two dashes, so the option needs a long name.
    if (!choices.empty())
        entry += ":" + option.name.substr(2) + ":(" + joined(choices, " ") + ")";
    else if (option.takesFile())
        entry += ":file:_files";
    else
        entry += ":" + zshHelp(option.value) + ": ";
    return shellWord(entry);
}

std::string zsh(const DocProgram& program) {
    std::ostringstream out;
    out << "#compdef " << program.name << "\n"
        << "# zsh completion of " << program.name << ", written from its option table.\n";
    // Without commands a single _arguments call does it all: the options, then mesh files for
    // every other word.
    if (program.commands.empty()) {
        out << "_arguments";
        for (const DocOption* option : optionsOf(program, ""))
            out << " \\\n  " << zshSpec(*option);
        out << " \\\n  '*:mesh file:_files'\n";
        return out.str();
    }
    out << "local state line\n"
        << "local -a commands=(";
    // _describe splits an entry at its first plain colon, so the one after the name is bare while
    // those in the help are escaped by zshHelp.
    for (const DocCommand& command : program.commands)
        out << "\n  " << shellWord(command.name + ":" + zshHelp(command.help));
    out << "\n)\n_arguments -C";
    for (const DocOption* option : optionsOf(program, ""))
        out << " \\\n  " << zshSpec(*option);
    // The first word is completed as a command. The rest goes to the argument state, where
    // $line[1] holds the command typed and picks its options.
    out << " \\\n  '1:command:->command' \\\n  '*::argument:->argument'\n"
        << "case $state in\n"
        << "  command) _describe command commands ;;\n"
        << "  argument)\n"
        << "    case $line[1] in\n";
    for (const DocCommand& command : program.commands) {
        out << "      " << command.name << ") _arguments";
        // optionsOf also returns the program's --help for a command; the test drops it here, as
        // the outer _arguments call lists it already.
        for (const DocOption* option : optionsOf(program, command.name))
            if (!option->commands.empty())
                out << " \\\n          " << zshSpec(*option);
        out << " \\\n          '*:mesh file:_files' ;;\n";
    }
    out << "    esac ;;\n"
        << "esac\n";
    return out.str();
}

// Unlike the other two shells, fish gets no function, only separate complete lines, each with its
// own condition for when it applies.
std::string fish(const DocProgram& program) {
    std::ostringstream out;
    const std::string c = "complete -c " + program.name;
    out << "# fish completion of " << program.name << ", written from its option table.\n";
    std::vector<std::string> names;
    for (const DocCommand& command : program.commands)
        names.push_back(command.name);
    // Command names are offered only until one has been typed, and -f keeps file names out from
    // among them.
    for (const DocCommand& command : program.commands)
        out << c << " -n __fish_use_subcommand -f -a " << command.name << " -d "
            << shellWord(command.help) << "\n";
    for (const DocOption& option : program.options) {
        out << c;
        // An option of the program itself gets no condition, so fish offers it before and after a
        // command alike.
        if (!option.commands.empty())
            out << " -n "
                << shellWord("__fish_seen_subcommand_from " + joined(option.commands, " "));
        // fish adds the dashes of a long option itself, so --mode is passed as mode.
        out << " -l " << option.name.substr(2);
        const std::vector<std::string> choices = option.choices();
        // -x asks for a value and shuts out file names, with -a giving the choices if there are
        // some; -r -F asks for a value and offers files. A flag gets none of these.
        if (!choices.empty())
            out << " -x -a " << shellWord(joined(choices, " "));
        else if (option.takesFile())
            out << " -r -F";
        else if (!option.value.empty())
            out << " -x";
        out << " -d " << shellWord(option.help) << "\n";
    }
    // Brings file names back once a command is typed. A program without commands needs no such
    // line, since fish offers files by default.
    if (!names.empty())
        out << c << " -n " << shellWord("__fish_seen_subcommand_from " + joined(names, " "))
            << " -F\n";
    return out.str();
}

} // namespace

namespace {

// Returns 0 when the output is written or already up to date, 1 when a file cannot be read or
// written, and 2 when the request itself is wrong.
int writeDocs(int argc, char** argv) {
    // Both words are read only when both are there. Otherwise the name stays empty and fails the
    // test below, which prints the usage.
    const std::string what = argc > 2 ? argv[1] : "";
    const std::string name = argc > 2 ? argv[2] : "";
    if (name != "nemra" && name != "nemra-cli") {
        std::fprintf(stderr, "usage: write_command_docs man PROGRAM TEMPLATE OUT | "
                             "bash|zsh|fish PROGRAM OUT\n");
        return 2;
    }
    const DocProgram program = name == "nemra" ? viewerProgram() : cliProgram();
    if (what == "man" && argc == 5) {
        std::string text;
        if (!readWhole(argv[3], text)) {
            std::fprintf(stderr, "write_command_docs: cannot read %s\n", argv[3]);
            return 1;
        }
        // The commands go in first, and the second pass searches the result, so an @OPTIONS@
        // within a command's help would be filled in too. For the viewer the commands' text is
        // empty and its marker simply vanishes.
        text = replaced(text, "@COMMANDS@", manCommands(program));
        return writeIfChanged("write_command_docs", argv[4],
                              replaced(text, "@OPTIONS@", manOptions(program)));
    }
    if (argc == 4 && (what == "bash" || what == "zsh" || what == "fish"))
        return writeIfChanged("write_command_docs", argv[3],
                              what == "bash"  ? bash(program)
                              : what == "zsh" ? zsh(program)
                                              : fish(program));
    std::fprintf(stderr, "write_command_docs: unknown request\n");
    return 2;
}

} // namespace

// An exception, such as one CLI11 throws while the commands are being described, becomes a message
// and exit code 1, so that the build step fails with a reason.
int main(int argc, char** argv) {
    try {
        return writeDocs(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "write_command_docs: %s\n", e.what());
        return 1;
    }
}
