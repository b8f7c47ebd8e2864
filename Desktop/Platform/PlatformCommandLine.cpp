#include "PlatformCommandLine.h"

#include <QCommandLineParser>
#include <QStringList>

#include <algorithm>

namespace plat {

namespace {

// The toolkit's options (QGuiApplication's and QApplication's), which it
// takes before the program sees its arguments: those that take the next
// argument as their value, and those that do not.
const char* const kToolkitOptionsWithValue[] = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "display", "geometry",
    "style",       "stylesheet",         "name",          "title",   "qmljsdebugger"};
const char* const kToolkitFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

QStringList namesOf(const CommandLineOption& option) {
    QStringList names;
    for (const std::string& name : option.names)
        names << QString::fromStdString(name);
    return names;
}

// The option's name without its dashes and any "=value".
std::string bareName(const std::string& argument) {
    const size_t dashes = argument.rfind("--", 0) == 0 ? 2 : 1;
    const std::string name = argument.substr(dashes);
    return name.substr(0, name.find('='));
}

bool isOption(const std::string& argument) {
    return argument.size() > 1 && argument[0] == '-';
}

} // namespace

bool CommandLine::isGiven(const std::string& name) const {
    return std::find(given.begin(), given.end(), name) != given.end();
}

std::string CommandLine::value(const std::string& name) const {
    for (auto it = values.rbegin(); it != values.rend(); ++it)
        if (it->first == name)
            return it->second;
    return "";
}

CommandLine parseCommandLine(const std::vector<CommandLineOption>& options,
                             const std::vector<std::string>& arguments) {
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // No option of its own: --help and --version are the caller's.
    for (const CommandLineOption& option : options) {
        QCommandLineOption qt(namesOf(option));
        if (option.takesValue)
            qt.setValueName("value");
        parser.addOption(qt);
    }
    for (const char* name : kToolkitOptionsWithValue)
        parser.addOption(QCommandLineOption(QString(name), QString(), "value"));
    for (const char* name : kToolkitFlags)
        parser.addOption(QCommandLineOption(QString(name)));

    QStringList qtArguments{"program"};
    for (const std::string& argument : arguments)
        qtArguments << QString::fromStdString(argument);
    const bool parsed = parser.parse(qtArguments);

    CommandLine line;
    for (const QString& name : parser.optionNames())
        for (const CommandLineOption& option : options)
            if (namesOf(option).contains(name))
                line.given.push_back(option.names.front());
    for (const CommandLineOption& option : options) {
        const QString first = QString::fromStdString(option.names.front());
        if (option.takesValue && parser.isSet(first))
            for (const QString& value : parser.values(first))
                line.values.emplace_back(option.names.front(), value.toStdString());
    }
    for (const QString& argument : parser.positionalArguments())
        line.positional.push_back(argument.toStdString());
    if (!parsed) {
        // The parser names an unknown option without its dashes: the first
        // argument of that name, before "--", is how it was written.
        const QStringList unknown = parser.unknownOptionNames();
        for (const std::string& argument : arguments) {
            if (argument == "--")
                break;
            if (isOption(argument) &&
                unknown.contains(QString::fromStdString(bareName(argument)))) {
                line.unknownOption = argument;
                break;
            }
        }
        // Values are taken whatever they look like: only the last argument
        // can lack one.
        if (line.unknownOption.empty() && !arguments.empty() && isOption(arguments.back()))
            line.missingValue = arguments.back();
    }
    return line;
}

} // namespace plat
