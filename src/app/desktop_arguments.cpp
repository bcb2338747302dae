/*
 * Turns the program's arguments into DesktopOptions. Each argument is converted to text, then the
 * --help, --home and task options are declared. The parse result decides between returning options
 * and returning an exit status.
 */
#include "desktop_arguments.h"

#include <cstdio>

#include <QCommandLineParser>

#include "add_task_argument.h"
#include "base/program_arguments.h"

namespace corpgather {

std::variant<DesktopOptions, int> ParseDesktopArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromStdU16String(ArgumentText(argv[i]));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("拓铭企业名录搜索软件"));
    const QCommandLineOption home(
        QStringLiteral("home"),
        QStringLiteral("Folder of the database, settings and log (default: $CORPGATHER_HOME, "
                       "else the executable's folder)."),
        QStringLiteral("DIR"));
    const QCommandLineOption help = parser.addHelpOption();
    parser.addOption(home);
    AddTaskOption(parser);
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "corpgather: %s\n", qPrintable(parser.errorText()));
        // Status 2 is returned for a parse error, and below for any positional argument; status 0
        // follows --help.
        return 2;
    }
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "corpgather: unexpected argument '%s'\n",
                     qPrintable(parser.positionalArguments().first()));
        return 2;
    }
    DesktopOptions options;
    if (parser.isSet(home))
        options.home = ArgumentBytes(parser.value(home).toStdU16String());
    options.addTask = AddTaskUrl(parser);
    return options;
}

}  // namespace corpgather
