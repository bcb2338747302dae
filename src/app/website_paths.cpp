/*
 * Gives the disk folder of the program's own pages and the browser address that serves them.
 */
#include "website_paths.h"

#include <QCoreApplication>

namespace corpgather {

QString WebSiteFolder() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/WebSite/");
}

QUrl LocalPageUrl(const QString& relativePath) {
    QUrl url;
    url.setScheme(QString::fromLatin1(kWebSiteScheme));
    url.setHost(QString::fromLatin1(kWebSiteHost));
    url.setPath(u'/' + relativePath);
    return url;
}

}  // namespace corpgather
