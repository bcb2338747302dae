#include "cli_app.h"

#include <cstdio>

#include <QCommandLineParser>

#include "base/app_paths.h"
#include "command_line.h"
#include "demo_command.h"
#include "export_command.h"
#include "store/database.h"
#include "task_commands.h"

namespace corpgather::cli {
namespace {

constexpr char kUsage[] =
    "Usage: corpgather-cli [--home DIR] COMMAND ...\n"
    "\n"
    "Commands:\n"
    "  init                      create the database in the program folder if it is missing\n"
    "  task add --url URL [--name TEXT] [--term TEXT] [--total-page N] [--total-num N]\n"
    "           [--engine-id 0]  add a search task and print its SearchID\n"
    "  task list                 list the tasks with their state and counts\n"
    "  task run ID               run a task in the foreground (Ctrl-C stops it resumably);\n"
    "                            exit 4 when pages failed, 5 when another run holds the task\n"
    "  task delete ID            delete a task and its records\n"
    "  task failures ID          list the task's pages that failed; a run of the task retries\n"
    "                            them\n"
    "  demo                      run a task against a local simulated marketplace\n"
    "  export ID --out FILE [--columns NAME,NAME...] [--rows-per-file N] [--style NAME]\n"
    "                            write a task's records to Excel workbooks (.xlsx)\n"
    "\n"
    "Every command answers --help: `corpgather-cli export --help` lists the column and style\n"
    "names.\n"
    "\n"
    "Options, before or after the command:\n"
    "  --home DIR                program folder holding the database, settings and log\n"
    "                            (default: $CORPGATHER_HOME, else the executable's folder)\n"
    "  -h, --help                show the usage\n";

constexpr char kInitUsage[] =
    "Usage: corpgather-cli init [--home DIR]\n"
    "\n"
    "Creates the database SearchCom.mdb in the program folder if it is missing, and prints its\n"
    "path.\n";

int init(const QStringList& arguments) {
    QCommandLineParser parser;
    if (const auto code = ParseCommandLine(parser, "init", arguments, kInitUsage))
        return *code;
    if (!parser.positionalArguments().isEmpty())
        return Fail(kExitBadInput, "unexpected argument: " + parser.positionalArguments().first());
    if (const auto opened = OpenDatabase(); !opened)
        return Fail(kExitDatabase, QString::fromStdString(opened.error()));
    std::printf("%s\n", DatabasePath().c_str());
    return kExitOk;
}

}  // namespace

int Fail(int code, const QString& message) {
    std::fprintf(stderr, "corpgather-cli: %s\n", message.toLocal8Bit().constData());
    return code;
}

int Main(const QStringList& arguments) {
    // Up to the command word; the command's own parser reads the rest, global options included.
    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help({"h", "help"}, "Show the usage.");
    parser.addOption(HomeOption());
    parser.addOption(help);
    if (!parser.parse(arguments))
        return Fail(kExitBadInput, parser.errorText() + " (see corpgather-cli --help)");

    const QStringList words = parser.positionalArguments();
    if (parser.isSet(help) || words.isEmpty()) {
        std::fputs(kUsage, words.isEmpty() && !parser.isSet(help) ? stderr : stdout);
        return parser.isSet(help) ? kExitOk : kExitBadInput;
    }
    if (parser.isSet(HomeOption()))
        SetAppPathOverride(PathArgument(parser.value(HomeOption())));

    const QString command = words.first();
    const QStringList rest = words.mid(1);
    if (command == "init")
        return init(rest);
    if (command == "task")
        return TaskCommand(rest);
    if (command == "export")
        return ExportCommand(rest);
    if (command == "demo")
        return DemoCommand(rest);
    return Fail(kExitBadInput, QString("unknown command '%1' (try --help)").arg(command));
}

}  // namespace corpgather::cli
