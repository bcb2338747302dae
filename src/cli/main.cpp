#include <QCoreApplication>

#include "base/program_arguments.h"
#include "cli_app.h"

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // As the system gives them, so that a path in another encoding names its file.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromStdU16String(corpgather::ArgumentText(argv[i]));
    return corpgather::cli::Main(arguments);
}
