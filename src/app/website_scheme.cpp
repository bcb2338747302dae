/*
 * Registers the corpgather scheme and answers its requests with files read from the WebSite
 * folder, each typed by its suffix.
 */
#include "website_scheme.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "website_paths.h"

namespace corpgather {
namespace {

QByteArray mimeType(const QString& path) {
    // The suffix is compared in lower case, so "INDEX.HTM" is served as text/html; any other
    // suffix falls back to application/octet-stream.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"html" || suffix == u"htm")
        return "text/html";
    if (suffix == u"css")
        return "text/css";
    if (suffix == u"js")
        return "text/javascript";
    if (suffix == u"xml")
        return "text/xml";
    if (suffix == u"png")
        return "image/png";
    if (suffix == u"jpg" || suffix == u"jpeg")
        return "image/jpeg";
    if (suffix == u"gif")
        return "image/gif";
    return "application/octet-stream";
}

}  // namespace

void RegisterWebSiteScheme() {
    QWebEngineUrlScheme scheme(kWebSiteScheme);
    // Host syntax gives the addresses a host part, which requestStarted checks against
    // kWebSiteHost.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void WebSiteSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    const QUrl url = job->requestUrl();
    // Any method other than GET, or any other host, is refused before the file system is touched.
    if (job->requestMethod() != "GET" || url.host() != QLatin1String(kWebSiteHost)) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QString folder = QDir::cleanPath(WebSiteFolder());
    // The decoded path is cleaned before the prefix check, so "/../x" resolves to a sibling of the
    // folder and is denied.
    const QString path = QDir::cleanPath(folder + u'/' + url.path(QUrl::FullyDecoded));
    if (!path.startsWith(folder + u'/')) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    QFile file(path);
    // A folder, or a file that cannot be opened, is answered as not found.
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The buffer is parented to the job, so it is freed with the job; the whole file is read into
    // memory.
    auto* body = new QBuffer(job);
    body->setData(file.readAll());
    job->reply(mimeType(path), body);
}

}  // namespace corpgather
