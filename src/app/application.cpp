#include "application.h"

#include <exception>

#include "app_identity.h"
#include "message_box.h"
#include "web_engine_setup.h"

namespace corpgather {
namespace {

// Chromium's settings must be made before the application object exists.
int& prepared(int& argc) {
    PrepareWebEngine();
    return argc;
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(prepared(argc), argv) {
    setApplicationName(QStringLiteral("CorpGather"));
    setApplicationVersion(VersionText());
    setWindowIcon(AppIcon());
    setFont(AppFont());
    // The main window hides into the tray instead of closing; only "退出" ends the run.
    setQuitOnLastWindowClosed(false);
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& failure) {
        ShowErrorBox(QString::fromUtf8(failure.what()));
    } catch (...) {
        ShowErrorBox(QStringLiteral("Unknown error"));
    }
    return false;
}

}  // namespace corpgather
