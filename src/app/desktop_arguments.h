#pragma once

#include <optional>
#include <string>
#include <variant>

#include <QString>

namespace corpgather {

// The desktop program's own options.
struct DesktopOptions {
    // --home DIR: the folder of the user's files, as the bytes given.
    std::optional<std::string> home;
    // --add-task URL: a result listing to open the task-adding dialog for.
    QString addTask;
};

// Reads the arguments the application object left (it takes its own, such as -platform). The
// options, or the exit status when the program ends at once: after --help, or after saying on
// standard error what is wrong.
std::variant<DesktopOptions, int> ParseDesktopArguments(int argc, char** argv);

}  // namespace corpgather
