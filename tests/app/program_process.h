#pragma once

#include <optional>

#include <QProcess>
#include <QString>
#include <QStringList>

// The desktop program in a process of its own on the test's display, driven as a user drives
// it: keys to its focused window and clicks on its tray icon, sent through the X server
// (xdotool), so that nothing of the program is reached from inside.
namespace corpgather::test {

class ProgramProcess final {
public:
    explicit ProgramProcess(const QStringList& arguments);
    // Kills the program if it still runs.
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    // Waits until the main window is shown; false when it did not come.
    bool waitForMainWindow();
    bool mainWindowShown() const;

    // Chooses entry `entry` (from 0) of menu `menu` (from 0) of the main menu by keyboard:
    // Alt, arrows, Enter.
    bool chooseFromMainMenu(int menu, int entry);
    // Right click on the tray icon, then entry `entry` of the menu that opens, by keyboard.
    bool chooseFromTrayMenu(int entry);

    // The exit code once the program has ended by itself, -1 when it runs on after
    // `timeoutMs`, -2 when it crashed.
    int waitForExit(int timeoutMs);
    QString output();

private:
    // The shown windows of the program, those whose name matches `name` where given.
    QStringList windows(const QString& name) const;

    QProcess process_;
};

// Runs xdotool with these arguments; its output, or nothing when it failed.
std::optional<QString> Xdotool(const QStringList& arguments);

}  // namespace corpgather::test
