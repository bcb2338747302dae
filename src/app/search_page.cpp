/*
 * A web page that reports subframe navigations to its own script and answers prompts through an
 * ExternalBridge before the default handling.
 */
#include "search_page.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEngineScriptCollection>

namespace corpgather {

SearchPage::SearchPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {
    scripts().insert(external_.script());
}

bool SearchPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (!isMainFrame) {
        // A one-element JSON array read back as [0] gives a quoted script string whatever the URL
        // contains.
        const QString address =
            QString::fromUtf8(QJsonDocument(QJsonArray{url.toString(QUrl::FullyEncoded)})
                                  .toJson(QJsonDocument::Compact));
        runJavaScript(QStringLiteral("typeof FrameNavigated === 'function' && "
                                     "FrameNavigated(%1[0]);")
                          .arg(address));
    }
    // The decision stays with the base class; the script call neither waits for it nor changes it.
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

bool SearchPage::javaScriptPrompt(const QUrl& securityOrigin, const QString& message,
                                  const QString& defaultValue, QString* result) {
    // A prompt the bridge answers never reaches the default dialog.
    if (external_.answer(message, result))
        return true;
    return QWebEnginePage::javaScriptPrompt(securityOrigin, message, defaultValue, result);
}

}  // namespace corpgather
