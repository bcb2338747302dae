/*
 * Creates and tears down what one run of the program owns, and runs startup in this order:
 * arguments, the home override, the single-instance claim, the main window, then the event loop.
 * Members are created in declaration order, each later one taking references to earlier ones, and
 * the destructor releases them explicitly in reverse.
 */
#include "program.h"

#include <QMdiSubWindow>
#include <QTimer>

#include "add_task_argument.h"
#include "application.h"
#include "base/app_paths.h"
#include "data_module.h"
#include "desktop_arguments.h"
#include "main_window.h"
#include "run/run_registry.h"
#include "run_reports.h"
#include "single_instance.h"

namespace corpgather {

Program::Program()
    : data_(std::make_unique<TfrmData>()),
      reports_(std::make_unique<RunReports>()),
      runs_(std::make_unique<RunRegistry>(*reports_, reports_.get())),
      mainWindow_(std::make_unique<TfrmMain>(*runs_, *reports_)) {
    // exit, not quit: quit first asks every window to close, and the main window refuses in
    // order to hide. The loop ends and the destructor takes everything down in order.
    QObject::connect(
        mainWindow_.get(), &TfrmMain::endRequested, qApp, [] { QCoreApplication::exit(0); },
        Qt::QueuedConnection);
    mainWindow_->openSearchWindow();
}

Program::~Program() {
    // The MDI children go first, while the runs and reports they use still exist; then every run
    // is stopped before the window and the registry are released.
    qDeleteAll(mainWindow_->mdiArea().subWindowList());
    runs_->stopAll();
    mainWindow_.reset();
    runs_.reset();
    reports_.reset();
    data_.reset();
}

int RunProgram(int argc, char** argv) {
    Application application(argc, argv);
    const std::variant<DesktopOptions, int> arguments = ParseDesktopArguments(argc, argv);
    if (const int* status = std::get_if<int>(&arguments))
        return *status;
    if (const auto& home = std::get<DesktopOptions>(arguments).home)
        SetAppPathOverride(*home);
    SingleInstance instance;
    if (!instance.claim())
        return 0;
    Program program;
    QObject::connect(&instance, &SingleInstance::activationRequested, &program.mainWindow(),
                     &TfrmMain::restoreInstance);
    program.mainWindow().show();
    if (const QString url = std::get<DesktopOptions>(arguments).addTask; !url.isEmpty()) {
        // The zero timer opens the task dialog only once the event loop runs, after the main
        // window is shown; capturing program by reference holds because exec returns before
        // program is destroyed.
        QTimer::singleShot(0, &program.mainWindow(),
                           [&program, url] { AddTaskForListing(program.mainWindow(), url); });
    }
    return application.exec();
}

}  // namespace corpgather
