#include "web_engine_setup.h"

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QWebEngineProfile>

#include "website_paths.h"
#include "website_scheme.h"

namespace corpgather {
namespace {

void appendChromiumFlags(const QByteArray& flags) {
    QByteArray all = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!all.isEmpty())
        all += ' ';
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", all + flags);
}

// Chromium's sandbox puts each page process into new user, process and network namespaces.
// A child tries the same; the parent learns from its exit status. Called before any thread
// exists, and the child makes only system calls.
bool canCreateSandboxNamespaces() {
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
        _exit(unshare(CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNET) == 0 ? 0 : 1);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The places Qt WebEngine takes a file from: the one an environment variable points to (the
// file itself, or its folder), or else the installed folder and the program's folder.
enum class Names { file, folder };

QStringList places(const char* variable, Names names, const QString& installedFolder,
                   const QString& file) {
    const QString chosen = qEnvironmentVariable(variable);
    if (!chosen.isEmpty())
        return {names == Names::folder ? chosen + u'/' + file : chosen};
    return {installedFolder + u'/' + file, QCoreApplication::applicationDirPath() + u'/' + file};
}

WebEngineStatus probe() {
    const QString process = QStringLiteral("QtWebEngineProcess");
    const QStringList processes =
        places("QTWEBENGINE_PROCESS_PATH", Names::file,
               QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath), process);
    if (std::none_of(processes.begin(), processes.end(),
                     [](const QString& path) { return QFileInfo(path).isExecutable(); }))
        return {false, QStringLiteral("找不到浏览器进程程序 ") + process};
    const QString resources = QStringLiteral("qtwebengine_resources.pak");
    const QStringList resourceFiles = places(
        "QTWEBENGINE_RESOURCES_PATH", Names::folder,
        QLibraryInfo::path(QLibraryInfo::DataPath) + QStringLiteral("/resources"), resources);
    if (std::none_of(resourceFiles.begin(), resourceFiles.end(),
                     [](const QString& path) { return QFileInfo::exists(path); }))
        return {false, QStringLiteral("找不到浏览器资源文件 ") + resources};
    return {true, {}};
}

}  // namespace

void PrepareWebEngine() {
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") &&
        (geteuid() == 0 || !canCreateSandboxNamespaces()))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    appendChromiumFlags("--disable-background-networking");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    RegisterWebSiteScheme();
    // Qt WebEngine reports its start-up parameters on every start; QT_LOGGING_RULES can still
    // bring them back.
    QLoggingCategory::setFilterRules(
        QStringLiteral("qt.webenginecontext.debug=false\nqt.webenginecontext.info=false"));
}

const WebEngineStatus& WebEngineAvailability() {
    static const WebEngineStatus status = probe();
    return status;
}

QString BrowserUnavailableText(const QString& reason) {
    return QStringLiteral(
               "此电脑上无法运行内嵌浏览器（%1），这里的网页无法显示。\n"
               "程序的其他功能照常可用；请重新安装程序或其运行库后再试。")
        .arg(reason);
}

QWebEngineProfile* BrowserProfile() {
    static QWebEngineProfile* const profile = [] {
        auto* made = new QWebEngineProfile(qApp);
        made->installUrlSchemeHandler(kWebSiteScheme, new WebSiteSchemeHandler(made));
        return made;
    }();
    return profile;
}

}  // namespace corpgather
