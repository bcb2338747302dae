/*
 * Starts the desktop program as a child process and finds and drives its windows through the
 * xdotool command-line tool. windows() lists the process's visible X windows by pid and keeps
 * those whose title matches a pattern; the menu helpers turn a menu and entry index into key
 * presses sent in one xdotool call. The program's standard output and error are merged, so
 * output() returns both.
 */
#include "program_process.h"

#include <QRegularExpression>
#include <QTest>

#include "app_test_support.h"

namespace corpgather::test {
namespace {

// Patience of every xdotool call, of program start and end, and of waits for windows.
constexpr int kWaitMs = 20000;
// The main window's caption begins with the title; the tray icon's window bears the name.
const QString kMainWindowName = QStringLiteral("^拓铭企业名录搜索软件");
const QString kTrayIconName = QStringLiteral("^CorpGather$");

}  // namespace

// Nothing is returned both when xdotool does not end within kWaitMs and when it exits with a
// nonzero code.
std::optional<QString> Xdotool(const QStringList& arguments) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    if (!xdotool.waitForFinished(kWaitMs) || xdotool.exitStatus() != QProcess::NormalExit ||
        xdotool.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(xdotool.readAllStandardOutput());
}

ProgramProcess::ProgramProcess(const QStringList& arguments) {
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(BinDir() + QStringLiteral("/corpgather"), arguments);
    process_.waitForStarted(kWaitMs);
}

ProgramProcess::~ProgramProcess() {
    if (process_.state() == QProcess::NotRunning)
        return;
    // The kill is followed by a wait so the process has ended before the QProcess is destroyed.
    process_.kill();
    process_.waitForFinished(kWaitMs);
}

QStringList ProgramProcess::windows(const QString& name) const {
    // xdotool's own name filter misses windows a tray host has taken in.
    const std::optional<QString> found =
        Xdotool({"search", "--onlyvisible", "--pid", QString::number(process_.processId())});
    // xdotool writes one window id per line.
    QStringList windows = found ? found->split('\n', Qt::SkipEmptyParts) : QStringList();
    if (name.isEmpty())
        return windows;
    const QRegularExpression pattern(name);
    // Each remaining window costs one more xdotool call for its title, trimmed of the trailing
    // newline before matching.
    windows.removeIf([&](const QString& window) {
        const std::optional<QString> title = Xdotool({"getwindowname", window});
        return !title || !pattern.match(title->trimmed()).hasMatch();
    });
    return windows;
}

bool ProgramProcess::waitForMainWindow() {
    return QTest::qWaitFor([this] { return mainWindowShown(); }, kWaitMs);
}

bool ProgramProcess::mainWindowShown() const {
    return !windows(kMainWindowName).isEmpty();
}

bool ProgramProcess::chooseFromMainMenu(int menu, int entry) {
    const QStringList shown = windows(kMainWindowName);
    if (shown.isEmpty())
        return false;
    // Alt alone takes the keyboard to the menu bar; Down opens the menu on its first entry.
    QStringList keys{"windowfocus", "--sync", shown.first(), "key", "alt"};
    for (int i = 0; i < menu; ++i)
        keys << "key"
             << "Right";
    keys << "key"
         << "Down";
    for (int i = 0; i < entry; ++i)
        keys << "key"
             << "Down";
    keys << "key"
         << "Return";
    return Xdotool(keys).has_value();
}

bool ProgramProcess::chooseFromTrayMenu(int entry) {
    const QStringList icons = windows(kTrayIconName);
    // The count of all the program's visible windows before the click; the menu counts as shown
    // once there are more.
    const int before = windows({}).size();
    if (icons.isEmpty() ||
        !Xdotool({"mousemove", "--window", icons.first(), "5", "5", "click", "3"}))
        return false;
    // The keys go to the menu once it holds the keyboard, that is once it is shown.
    if (!QTest::qWaitFor([&] { return windows({}).size() > before; }, kWaitMs))
        return false;
    QStringList keys;
    // The loop runs to entry inclusive, so entry 0 takes one Down, unlike in the main menu.
    for (int i = 0; i <= entry; ++i)
        keys << "key"
             << "Down";
    keys << "key"
         << "Return";
    return Xdotool(keys).has_value();
}

int ProgramProcess::waitForExit(int timeoutMs) {
    // A process that has already ended returns its status without waiting.
    if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(timeoutMs))
        return -1;
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -2;
}

QString ProgramProcess::output() {
    return QString::fromLocal8Bit(process_.readAll());
}

}  // namespace corpgather::test
