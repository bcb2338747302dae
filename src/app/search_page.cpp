#include "search_page.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace corpgather {

SearchPage::SearchPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {}

bool SearchPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (!isMainFrame) {
        const QString address =
            QString::fromUtf8(QJsonDocument(QJsonArray{url.toString(QUrl::FullyEncoded)})
                                  .toJson(QJsonDocument::Compact));
        runJavaScript(QStringLiteral("typeof FrameNavigated === 'function' && "
                                     "FrameNavigated(%1[0]);")
                          .arg(address));
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

}  // namespace corpgather
