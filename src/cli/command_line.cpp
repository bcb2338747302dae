/*
 * Gives every command the same handling of --home and -h/--help, and converts command-line text
 * into the byte strings the rest of the program uses.
 */
#include "command_line.h"

#include <cstdio>

#include "base/app_paths.h"
#include "base/program_arguments.h"
#include "cli_app.h"

namespace corpgather::cli {

const QCommandLineOption& HomeOption() {
    // Built once on first use and shared by every parser that adds it.
    static const QCommandLineOption home("home", "Folder of the database, settings and log.",
                                         "DIR");
    return home;
}

std::string PathArgument(const QString& value) {
    return ArgumentBytes(value.toStdU16String());
}

std::string TextArgument(const QString& value) {
    // A round trip through QString: the system's bytes are decoded as UTF-8, with invalid
    // sequences becoming U+FFFD, and then encoded again.
    return QString::fromStdString(PathArgument(value)).toStdString();
}

std::optional<int> ParseCommandLine(QCommandLineParser& parser, const QString& command,
                                    const QStringList& arguments, const std::string& usage) {
    const QCommandLineOption help({"h", "help"}, "Show the usage.");
    parser.addOption(HomeOption());
    parser.addOption(help);
    // The command word fills the slot QCommandLineParser skips as the program name, so only the
    // real arguments are parsed.
    if (!parser.parse(QStringList{command} + arguments)) {
        return Fail(kExitBadInput,
                    QString("%1 (see corpgather-cli %2 --help)").arg(parser.errorText(), command));
    }
    if (parser.isSet(help)) {
        std::fputs(usage.c_str(), stdout);
        return kExitOk;
    }
    // Applied before the command goes on, so every later path lookup sees the named folder.
    if (parser.isSet(HomeOption()))
        SetAppPathOverride(PathArgument(parser.value(HomeOption())));
    return std::nullopt;
}

}  // namespace corpgather::cli
